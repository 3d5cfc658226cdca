// What the 32-bit Windows build hands the simulator, checked where it is
// compiled: the records' sizes and field offsets as the simulator and
// panelhost.exe read them, the services table's __stdcall, and doubles in
// SSE2. A machine that cannot run a 32-bit program still proves these by
// building the PE32 modules; the 64-bit twin that runs there shows none of
// them. Included by frame/gauge.h after the records.
#pragma once

#if defined(_WIN32) && !defined(_WIN64)

#include <cstddef>

// x87 arithmetic rounds through 80-bit registers: the engine models would
// drift from the native build's doubles (cmake/toolchain-mingw.cmake).
#if !defined(__SSE2_MATH__) || __FLT_EVAL_METHOD__ != 0
#error "the 32-bit build must do its double arithmetic in SSE2: build with -msse2 -mfpmath=sse"
#endif

namespace frame_layout {

// Every service is called by the simulator's convention.
template <class Service>
constexpr bool called_by_the_panel = false;
template <class Result, class... Args>
constexpr bool called_by_the_panel<Result(__stdcall*)(Args...)> = true;

static_assert(called_by_the_panel<decltype(PanelServices::lookup_var)>);
static_assert(called_by_the_panel<decltype(PanelServices::trigger_key_event)>);
static_assert(called_by_the_panel<decltype(PanelServices::register_var_by_name)>);
static_assert(called_by_the_panel<decltype(PanelServices::initialize_var_by_name)>);
static_assert(called_by_the_panel<decltype(PanelServices::unregister_var_by_name)>);
static_assert(called_by_the_panel<decltype(PanelServices::initialize_var)>);
static_assert(called_by_the_panel<decltype(PanelServices::element_list_query)>);
static_assert(called_by_the_panel<decltype(PanelServices::element_list_install)>);
static_assert(called_by_the_panel<decltype(PanelServices::element_list_initialize)>);
static_assert(called_by_the_panel<decltype(PanelServices::element_list_update)>);
static_assert(called_by_the_panel<decltype(PanelServices::element_list_generate)>);
static_assert(called_by_the_panel<decltype(PanelServices::element_list_draw)>);
static_assert(called_by_the_panel<decltype(PanelServices::element_list_kill)>);
static_assert(called_by_the_panel<decltype(PanelServices::mouse_list_install)>);
static_assert(called_by_the_panel<decltype(PanelServices::mouse_list_register)>);
static_assert(called_by_the_panel<decltype(PanelServices::mouse_list_unregister)>);
// The module's own callbacks are plain calls.
static_assert(!called_by_the_panel<GaugeCallback>);
static_assert(sizeof(PanelServices) == 16 * 4);

// Token variables: the 8-byte cell on an 8-byte boundary.
static_assert(sizeof(TokenCell) == 8 && alignof(TokenCell) == 8);
static_assert(sizeof(TokenVar) == 32);
static_assert(offsetof(TokenVar, binding) == 4 && offsetof(TokenVar, type) == 8);
static_assert(offsetof(TokenVar, value) == 16 && offsetof(TokenVar, previous) == 24);

static_assert(sizeof(FailureRecord) == 12);
static_assert(sizeof(ElementHeader) == 60);
static_assert(offsetof(ElementHeader, gauge) == 32 && offsetof(ElementHeader, next) == 40);
static_assert(offsetof(ElementHeader, failures) == 44 && offsetof(ElementHeader, image_flags) == 48);
static_assert(sizeof(UpdateCallback<Needle>) == 12);
static_assert(sizeof(NonlinearityEntry) == 24);

// Each element after its header, its sources on 8-byte boundaries.
static_assert(sizeof(StaticImage) == 60);
static_assert(sizeof(Needle) == 128);
static_assert(offsetof(Needle, source) == 64 && offsetof(Needle, table) == 96);
static_assert(offsetof(Needle, update) == 108 && offsetof(Needle, reference) == 120);
static_assert(sizeof(StringElement) == 224);
static_assert(offsetof(StringElement, sources) == 64 && offsetof(StringElement, box) == 160);
static_assert(offsetof(StringElement, font) == 184 && offsetof(StringElement, update) == 200);
static_assert(offsetof(StringElement, text) == 212 && offsetof(StringElement, text_size) == 216);
static_assert(sizeof(Slider) == 168);
static_assert(offsetof(Slider, x_source) == 64 && offsetof(Slider, y_source) == 104);
static_assert(offsetof(Slider, x_update) == 144 && offsetof(Slider, y_update) == 156);
static_assert(sizeof(Icon) == 120);
static_assert(offsetof(Icon, source) == 64 && offsetof(Icon, update) == 96 && offsetof(Icon, frame_count) == 108);
static_assert(sizeof(MovingImage) == 192);
static_assert(offsetof(MovingImage, x_source) == 64 && offsetof(MovingImage, x_update) == 112);
static_assert(offsetof(MovingImage, y_source) == 128 && offsetof(MovingImage, y_update) == 176);
static_assert(sizeof(Sprite) == 256);
static_assert(offsetof(Sprite, x_source) == 80 && offsetof(Sprite, x_update) == 120);
static_assert(offsetof(Sprite, y_source) == 136 && offsetof(Sprite, rotation_source) == 192);
static_assert(offsetof(Sprite, rotation_update) == 232 && offsetof(Sprite, further_values) == 244);

// Mouse areas and tooltips.
static_assert(sizeof(ClickContext) == 16);
static_assert(sizeof(TooltipArg) == 40);
static_assert(sizeof(MouseArea) == 48);
static_assert(offsetof(MouseArea, function) == 32 && offsetof(MouseArea, tooltip_text) == 40);
static_assert(offsetof(MouseArea, tooltip_args) == 44);

// The gauge definition and the two exports.
static_assert(sizeof(GaugeDefinition) == 68);
static_assert(offsetof(GaugeDefinition, elements) == 8 && offsetof(GaugeDefinition, mouse_areas) == 48);
static_assert(offsetof(GaugeDefinition, callback) == 52 && offsetof(GaugeDefinition, size) == 56);
static_assert(offsetof(GaugeDefinition, panel) == 64);
static_assert(sizeof(ImportEntry) == 8 && sizeof(ModuleImports) == 16);
static_assert(sizeof(ModuleLinkage) == 28);
static_assert(offsetof(ModuleLinkage, version) == 20 && offsetof(ModuleLinkage, gauges) == 24);

}   // namespace frame_layout

#endif
