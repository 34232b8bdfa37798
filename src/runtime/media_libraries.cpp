// SDL2, SDL2_ttf and fontconfig loaded when first called, not when the game starts.
//
// SDL2 brings some fifty libraries of its own (X11, Wayland, PulseAudio, ALSA, D-Bus...). Linking it
// makes every process map and relocate all of them before main(), which is most of what a headless
// run costs to start, though a headless run never calls SDL. With CURBSIDE_MEDIA_ON_DEMAND the
// runtime does not link these three libraries; it defines here the few functions it calls, and each
// loads its library (dlopen, by soname) and forwards to the real function on its first call. A
// library that cannot be loaded logs once and its functions fail as the real ones do when they fail
// (an error code, a null pointer, "no match"), so a window, a sound device or a font is reported as
// unavailable, as when the system has none.
//
// Without the option (the browser build, which links SDL statically) this file is empty.
#ifdef CURBSIDE_MEDIA_ON_DEMAND

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "runtime/on_demand_libraries.h"

using engine::on_demand::kFontconfig;
using engine::on_demand::kSdl;
using engine::on_demand::kTtf;
using engine::on_demand::Resolve;

// One forwarding definition: resolved once, then a plain indirect call; `fail` when it is missing.
#define CURBSIDE_FORWARD(library, ret, name, params, args, fail)                           \
  extern "C" ret name params {                                                             \
    static const auto real = reinterpret_cast<decltype(&::name)>(Resolve(library, #name)); \
    if (!real) return fail;                                                                \
    return real args;                                                                      \
  }

// clang-format off
CURBSIDE_FORWARD(kSdl, int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
CURBSIDE_FORWARD(kSdl, void, SDL_QuitSubSystem, (Uint32 flags), (flags), void())
CURBSIDE_FORWARD(kSdl, Uint32, SDL_WasInit, (Uint32 flags), (flags), 0)
CURBSIDE_FORWARD(kSdl, const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr)
CURBSIDE_FORWARD(kSdl, const char*, SDL_GetError, (void), (), "the SDL2 library could not be loaded")
CURBSIDE_FORWARD(kSdl, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)
CURBSIDE_FORWARD(kSdl, SDL_AudioDeviceID, SDL_OpenAudioDevice,
                 (const char* device, int capture, const SDL_AudioSpec* want, SDL_AudioSpec* have, int changes),
                 (device, capture, want, have, changes), 0)
CURBSIDE_FORWARD(kSdl, void, SDL_PauseAudioDevice, (SDL_AudioDeviceID device, int pause), (device, pause), void())
CURBSIDE_FORWARD(kSdl, void, SDL_CloseAudioDevice, (SDL_AudioDeviceID device), (device), void())
CURBSIDE_FORWARD(kSdl, SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
                 (title, x, y, w, h, flags), nullptr)
CURBSIDE_FORWARD(kSdl, void, SDL_DestroyWindow, (SDL_Window* window), (window), void())
CURBSIDE_FORWARD(kSdl, void, SDL_GetWindowSize, (SDL_Window* window, int* w, int* h), (window, w, h), void())
CURBSIDE_FORWARD(kSdl, int, SDL_SetWindowFullscreen, (SDL_Window* window, Uint32 flags), (window, flags), -1)
CURBSIDE_FORWARD(kSdl, SDL_GLContext, SDL_GL_CreateContext, (SDL_Window* window), (window), nullptr)
CURBSIDE_FORWARD(kSdl, void, SDL_GL_DeleteContext, (SDL_GLContext context), (context), void())
CURBSIDE_FORWARD(kSdl, void, SDL_GL_GetDrawableSize, (SDL_Window* window, int* w, int* h), (window, w, h), void())
CURBSIDE_FORWARD(kSdl, int, SDL_GL_MakeCurrent, (SDL_Window* window, SDL_GLContext context), (window, context), -1)
CURBSIDE_FORWARD(kSdl, int, SDL_GL_SetAttribute, (SDL_GLattr attribute, int value), (attribute, value), -1)
CURBSIDE_FORWARD(kSdl, int, SDL_GL_SetSwapInterval, (int interval), (interval), -1)
CURBSIDE_FORWARD(kSdl, void, SDL_GL_SwapWindow, (SDL_Window* window), (window), void())
CURBSIDE_FORWARD(kSdl, int, SDL_PollEvent, (SDL_Event* event), (event), 0)
CURBSIDE_FORWARD(kSdl, SDL_Surface*, SDL_ConvertSurfaceFormat, (SDL_Surface* surface, Uint32 format, Uint32 flags),
                 (surface, format, flags), nullptr)
CURBSIDE_FORWARD(kSdl, void, SDL_FreeSurface, (SDL_Surface* surface), (surface), void())
CURBSIDE_FORWARD(kSdl, int, SDL_LockSurface, (SDL_Surface* surface), (surface), -1)
CURBSIDE_FORWARD(kSdl, void, SDL_UnlockSurface, (SDL_Surface* surface), (surface), void())

CURBSIDE_FORWARD(kTtf, int, TTF_Init, (void), (), -1)
CURBSIDE_FORWARD(kTtf, void, TTF_Quit, (void), (), void())
CURBSIDE_FORWARD(kTtf, TTF_Font*, TTF_OpenFont, (const char* file, int size), (file, size), nullptr)
CURBSIDE_FORWARD(kTtf, void, TTF_CloseFont, (TTF_Font* font), (font), void())
CURBSIDE_FORWARD(kTtf, int, TTF_FontHeight, (const TTF_Font* font), (font), 0)
CURBSIDE_FORWARD(kTtf, int, TTF_FontLineSkip, (const TTF_Font* font), (font), 0)
CURBSIDE_FORWARD(kTtf, void, TTF_SetFontHinting, (TTF_Font* font, int hinting), (font, hinting), void())
CURBSIDE_FORWARD(kTtf, void, TTF_SetFontWrappedAlign, (TTF_Font* font, int align), (font, align), void())
CURBSIDE_FORWARD(kTtf, int, TTF_SizeUTF8, (TTF_Font* font, const char* text, int* w, int* h), (font, text, w, h), -1)
CURBSIDE_FORWARD(kTtf, SDL_Surface*, TTF_RenderUTF8_Blended_Wrapped,
                 (TTF_Font* font, const char* text, SDL_Color colour, Uint32 wrapLength), (font, text, colour, wrapLength),
                 nullptr)

CURBSIDE_FORWARD(kFontconfig, FcBool, FcInit, (void), (), FcFalse)
CURBSIDE_FORWARD(kFontconfig, void, FcFini, (void), (), void())
CURBSIDE_FORWARD(kFontconfig, FcPattern*, FcNameParse, (const FcChar8* name), (name), nullptr)
CURBSIDE_FORWARD(kFontconfig, FcBool, FcConfigSubstitute, (FcConfig* config, FcPattern* pattern, FcMatchKind kind),
                 (config, pattern, kind), FcFalse)
CURBSIDE_FORWARD(kFontconfig, void, FcDefaultSubstitute, (FcPattern* pattern), (pattern), void())
CURBSIDE_FORWARD(kFontconfig, FcPattern*, FcFontMatch, (FcConfig* config, FcPattern* pattern, FcResult* result),
                 (config, pattern, result), nullptr)
CURBSIDE_FORWARD(kFontconfig, void, FcPatternDestroy, (FcPattern* pattern), (pattern), void())
CURBSIDE_FORWARD(kFontconfig, FcResult, FcPatternGetString, (const FcPattern* pattern, const char* object, int n, FcChar8** s),
                 (pattern, object, n, s), FcResultNoMatch)
// clang-format on

#endif  // CURBSIDE_MEDIA_ON_DEMAND
