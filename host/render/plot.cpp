#include "host/render/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/host_error.h"
#include "host/render/picture.h"

namespace panelhost::render {

namespace {

// Sizes are in pixels. Three series give a picture 90 + 900 + 20 = 1010 wide and 20 + 3 * 150 + 40
// = 510 high.
constexpr double strip_height = 150.0;
constexpr double left = 90.0, right = 20.0, top = 20.0, bottom = 40.0, plot_width = 900.0;

// A round step for about five gridlines over the span.
double nice_step(double span) {
    // Written as a negated test so that NaN also ends here, along with zero and negative spans.
    if (!(span > 0.0)) return 1.0;
    const double raw = span / 5.0;
    // The power of ten at or below the raw step. A span of 170 gives raw 34 and magnitude 10; 10
    // and 20 are too small, so the step is 50.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double f : {1.0, 2.0, 5.0, 10.0}) {
        if (raw <= f * magnitude) return f * magnitude;
    }
    return 10.0 * magnitude;
}

std::string number(double v) {
    char text[32];
    // Adding up steps can leave a tiny remainder where zero is meant; it is printed as 0.
    std::snprintf(text, sizeof text, "%g", std::abs(v) < 1e-9 ? 0.0 : v);
    return text;
}

const double colours[][3] = {{0.85, 0.33, 0.10}, {0.0, 0.45, 0.74},  {0.47, 0.67, 0.19},
                             {0.49, 0.18, 0.56}, {0.93, 0.69, 0.13}, {0.30, 0.75, 0.93}};

}   // namespace

void write_plot(const std::vector<Series>& series, std::uint64_t first_update, const std::filesystem::path& file) {
    if (series.empty()) throw HostError(file.string() + ": nothing to plot (name tokens or elements to follow)");
    std::size_t count = 0;
    for (const Series& s : series) count = std::max(count, s.values.size());
    const int width = static_cast<int>(left + plot_width + right);
    const double strips = static_cast<double>(series.size());
    const int height = static_cast<int>(top + strip_height * strips + bottom);
    Surface picture = make_surface(width, height);
    Context c(cairo_create(picture.get()));
    cairo_t* cr = c.get();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    const double span_x = count > 1 ? static_cast<double>(count - 1) : 1.0;
    auto x_of = [&](double i) { return left + i / span_x * plot_width; };

    for (std::size_t k = 0; k < series.size(); ++k) {
        const Series& s = series[k];
        const double y0 = top + static_cast<double>(k) * strip_height + 8.0, h = strip_height - 24.0;
        double lo = 0.0, hi = 0.0;
        if (!s.values.empty()) {
            lo = *std::min_element(s.values.begin(), s.values.end());
            hi = *std::max_element(s.values.begin(), s.values.end());
        }
        if (hi - lo < 1e-9) {
            lo -= 1.0;
            hi += 1.0;
        }
        const double step = nice_step(hi - lo);
        lo = std::floor(lo / step) * step;
        hi = std::ceil(hi / step) * step;
        auto y_of = [&](double v) { return y0 + h - (v - lo) / (hi - lo) * h; };
        // Frame, grid and scale.
        cairo_set_line_width(cr, 1.0);
        for (double v = lo; v <= hi + step / 2; v += step) {
            cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
            cairo_move_to(cr, left, std::round(y_of(v)) + 0.5);
            cairo_line_to(cr, left + plot_width, std::round(y_of(v)) + 0.5);
            cairo_stroke(cr);
            cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
            const std::string label = number(v);
            cairo_text_extents_t ext;
            cairo_text_extents(cr, label.c_str(), &ext);
            cairo_move_to(cr, left - 6 - ext.x_advance, y_of(v) + 4);
            cairo_show_text(cr, label.c_str());
        }
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        cairo_rectangle(cr, left + 0.5, y0 + 0.5, plot_width, h);
        cairo_stroke(cr);
        // The series.
        const double* colour = colours[k % std::size(colours)];
        cairo_set_source_rgb(cr, colour[0], colour[1], colour[2]);
        cairo_set_line_width(cr, 1.8);
        for (std::size_t i = 0; i < s.values.size(); ++i) {
            if (i == 0)
                cairo_move_to(cr, x_of(0), y_of(s.values[0]));
            else
                cairo_line_to(cr, x_of(static_cast<double>(i)), y_of(s.values[i]));
        }
        if (s.values.size() == 1) cairo_line_to(cr, x_of(1), y_of(s.values[0]));
        cairo_stroke(cr);
        cairo_set_font_size(cr, 12);
        cairo_move_to(cr, left + 8, y0 + 15);
        const std::string label = utf8_from_cp1252(s.name) + (s.units.empty() ? "" : ", " + s.units);
        cairo_show_text(cr, label.c_str());
        cairo_set_font_size(cr, 11);
    }
    // The update axis.
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    const double axis_y = top + strip_height * strips - 16.0 + 14.0;
    const double step = nice_step(span_x);
    for (double i = 0; i <= span_x + step / 2; i += step) {
        const std::string label = number(static_cast<double>(first_update) + i);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, label.c_str(), &ext);
        cairo_move_to(cr, x_of(i) - ext.x_advance / 2, axis_y);
        cairo_show_text(cr, label.c_str());
    }
    cairo_move_to(cr, left + plot_width / 2 - 60, axis_y + 18);
    cairo_show_text(cr, "panel update (18 per second)");
    cairo_surface_flush(picture.get());
    write_png(picture.get(), file);
}

}   // namespace panelhost::render
