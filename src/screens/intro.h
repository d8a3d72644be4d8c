// Intro at start-up, ending after the last level.
#pragma once

int prolog();
[[noreturn]] void epilog();  // the ending stage; started only by the dispatcher, ends in exit_game
