// The GL context every window asks SDL for: 3.3 core, double-buffered, no
// depth or stencil buffer. Header-only, so a program that links SDL alone
// (the start-up bench's driver probe) asks for the same context.
#pragma once

#include <SDL.h>

namespace platform::ui::sdl {

inline void set_gl_attributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Nothing is drawn with depth or stencil tests; a software driver would
    // keep a window-sized depth buffer in memory for nothing.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

}  // namespace platform::ui::sdl
