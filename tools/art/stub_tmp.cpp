#include "art.h"
#include "paint.h"
namespace art {
BITMAP* draw_tile(int id){ BITMAP* b=canvas(32,32); if(id) {rectfill(b,2,2,29,29,c(green,id%16)); circlefill(b,16,16,6,white);} return b;}
BITMAP* draw_actor(int n){ BITMAP* b=canvas(32,40); rectfill(b,4,4,27,35,c(red,8+n%4)); return b;}
BITMAP* draw_def(int n){ BITMAP* b=canvas(32,32); rectfill(b,1,1,20,20,c(gold,10)); (void)n; return b;}
BITMAP* draw_backdrop(int n){ BITMAP* b=canvas(640,480); for(int y=0;y<480;y++) for(int x=0;x<640;x++) put(b,x,y,dith(n==9?sky:night,y/32.f,x,y)); return b;}
BITMAP* draw_font_sheet(){
  // 95 glyphs 10x16 in rows of 16, border 255
  BITMAP* b=canvas(16*11+1, 6*17+1); clear_to_color(b,255);
  for(int i=0;i<95;i++){int gx=1+(i%16)*11, gy=1+(i/16)*17; rectfill(b,gx,gy,gx+9,gy+15,0);
    char s[2]={char(32+i),0}; textout_ex(b,font,s,gx+1,gy+4,15,-1);}
  return b;}
}
