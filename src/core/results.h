// How the game's functions report failure. One rule for all of them, so that a caller can tell
// without reading the body:
//
//   0    success, everywhere.
//   -1   a loader could not load at all (init_all, load_map, load_map_from_file when the object
//        does not exist, load_highscore, load_data_files). Callers test `< 0`.
//   1    it did not happen, for a reason already shown or harmless: a file not written
//        (save_cfg, save_game), not there to read (load_game), a choice cancelled (loader),
//        nothing to resume (go_to_level), a level object that exists but was refused
//        (load_map_from_file: its alert has been shown and the state is unchanged).
//        Callers test `!= 0`.
//   bool only for questions and for the helpers of files and bytes (read_packed,
//        write_packed_atomic, read_level_file, parse_level): true means it worked.
//
// A failure that is shown to the player (the message box, the "OK" alert) is still reported to
// the caller, so that a caller can always see it, even where the game then goes on as before.
#pragma once
