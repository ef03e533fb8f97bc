// A plain black 320 x 240 window that stands in for the display until the
// renderer exists, so that start-up and scripted runs work end to end.
#include "frame/standin_video.h"

#include <SDL.h>

namespace vtl {

bool standin_video_start() {
    SDL_WM_SetCaption("Vantorel", "");
    SDL_Surface *s = SDL_SetVideoMode(320, 240, 16, SDL_SWSURFACE);
    if (!s) return false;
    SDL_FillRect(s, nullptr, 0);
    return true;
}

void standin_present() {
    if (SDL_Surface *s = SDL_GetVideoSurface()) SDL_Flip(s);
}

} // namespace vtl
