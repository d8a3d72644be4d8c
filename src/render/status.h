// The status bar along the top edge.
#pragma once

void draw_score();

// What the bar draws in the present state, as screen rectangles: its numbers (with their
// text) and its pictures. draw_score writes exactly these texts; the level checks keep the
// level's items out from under every piece.
struct bar_piece {
    int x = 0, y = 0, w = 0, h = 0;
    char text[24] = {};  // empty for a picture
    int id = 0;          // the picture: a tile id, or star_piece for the gem counter's star
};
constexpr int star_piece = -1;
constexpr int bar_pieces_max = 16;
// Fills `out` and returns the count.
int bar_layout(bar_piece (&out)[bar_pieces_max]);
