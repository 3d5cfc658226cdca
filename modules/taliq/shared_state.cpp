#include "modules/taliq/shared_state.h"

std::int32_t master_warning_counter = 0;
std::int32_t master_caution_counter = 0;
std::int32_t fire_flag[2] = {0, 0};
std::uint32_t start_peak_temperature[2] = {605, 605};
std::int32_t transfer_flag[2] = {0, 0};
std::int32_t ignition_flag[2] = {0, 0};
std::int32_t beta_flag = 0;
