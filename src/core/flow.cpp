#include "core/flow.h"
#include <cstdlib>
int (*transfer_hook)(stage) = nullptr;
long transfers = 0;
void enter(stage) { std::abort(); }
void run_stages(stage) {}
