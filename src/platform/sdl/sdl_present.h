// How the SDL device puts the port layer's picture on the screen: the two ways of presenting and the
// scaler of one of them. Only src/platform/sdl/, its tests and its benchmarks include this.
#pragma once
#include <SDL.h>
#include <cstdint>

// The two ways a presented frame reaches the window, chosen once when the display opens:
//   texture  the frame is converted into a streaming texture and the renderer scales it, which costs
//            nothing where a graphics card does it;
//   surface  the frame is converted and scaled here, straight into the window's own surface, which the
//            X server takes from shared memory: several times cheaper where OpenGL is a software
//            rasteriser (virtual machines, remote desktops, machines without a graphics driver).
// The surface is used where the renderer is not backed by a graphics card; VELMORA_PRESENT=texture or
// VELMORA_PRESENT=surface forces one (the surface where the window offers none falls back to the texture).
enum SdlPresentPath { SDL_PRESENT_NONE, SDL_PRESENT_TEXTURE, SDL_PRESENT_SURFACE };

// Which way the open display presents; SDL_PRESENT_NONE while it is closed. Tests and benchmarks ask.
SdlPresentPath SdlPresentPathInUse();

// Whether an OpenGL renderer's name (GL_RENDERER) is a rasteriser running on the processor.
bool SdlSoftwareRasteriser(const char* glRenderer);

// The surface path's scaler. Draws `pixels` (width x height 32-bit pixels, rows `width` apart) into a
// destWidth x destHeight area of 32-bit pixels at `dest` (4-byte aligned, rows `destPitch` bytes apart),
// nearest pixel: each output pixel shows the source pixel under its centre. With `part`, only the output
// pixels that show source pixels inside it are drawn. Answers the part of the area drawn (empty when
// none).
SDL_Rect SdlScalePicture(const uint32_t* pixels, int width, int height, uint8_t* dest, int destPitch, int destWidth,
                         int destHeight, const SDL_Rect* part = nullptr);
