#include "core/sys.h"
sys_mode sysmode = sys_mode::real;
void (*sys_input_hook)() = nullptr;
bool sys_draw_frames = false;
char sys_last_message[256];
const char* sys_file_select_answer = nullptr;
void sys_init_headless() {}
void sys_idle() {}
void sys_rest(int) {}
void sys_advance_ticks(int) {}
bool sys_frame_due() { return false; }
BITMAP* sys_screen() { return screen; }
void sys_present(BITMAP*) {}
void sys_set_palette(const RGB*) {}
void sys_fade_in(const RGB*, int) {}
void sys_fade_out(int) {}
bool sys_keypressed() { return false; }
int sys_readkey() { return 0; }
void sys_clear_keybuf() {}
void sys_simulate_keypress(int) {}
void sys_message(const char*) {}
void sys_alert(const char*) {}
int sys_file_select(const char*, char*, const char*, int) { return 0; }
