#include "screens/screenshot.h"
int32_t screenshot;
void take_screenshot() {}
