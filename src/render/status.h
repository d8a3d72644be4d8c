// The status bar along the top edge.
#pragma once

void draw_score();
