#include "modules/radiostack/shared_state.h"

int adf_source_selector = 0;
AdfParked adf_parked[2] = {};
int nav_source_selector = 0;
double internal_value_slots[internal_slot_count] = {};
