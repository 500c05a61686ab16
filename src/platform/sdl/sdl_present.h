// How the SDL device puts the game's picture on the screen: the two ways of presenting, where in the
// window the picture goes, and the player's choice of scaling. Only src/platform/sdl/, its tests and its
// benchmarks include this.
#pragma once
#include <SDL.h>
#include <cstdint>
#include <string>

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

// The area of an output of the given size where the picture is shown, centred with black around it: the
// largest 4:3 area (SdlFitRect), or with wholeScale the largest whole multiple of the 320x240 screen that
// fits (the 4:3 area when not even one does).
SDL_Rect SdlPictureRect(int outputWidth, int outputHeight, bool wholeScale);

// The surface path's scaler. Draws `pixels` (width x height palette indices, rows `pitch` bytes apart)
// through `colours` into a destWidth x destHeight area of 32-bit pixels at `dest` (4-byte aligned, rows
// `destPitch` bytes apart), nearest pixel: each output pixel shows the source pixel under its centre.
// With `part`, only the output pixels that show source pixels inside it are drawn. Answers the part of
// the area drawn (empty when none).
SDL_Rect SdlScaleIndexed(const uint8_t* pixels, int width, int height, int pitch, const uint32_t colours[256],
                         uint8_t* dest, int destPitch, int destWidth, int destHeight, const SDL_Rect* part = nullptr);

// The smallest rectangle holding every pixel where `pixels` (rows `pitch` bytes apart) differ from
// `before` (the same size, rows `width` bytes apart); empty when they are the same.
SDL_Rect SdlChangedPart(const uint8_t* pixels, const uint8_t* before, int width, int height, int pitch);

// The player's choice of scaling: whole-number scaling on (every game pixel the same size) or off (the
// picture fills the largest 4:3 area). Off unless the player turned it on.
bool SdlWholeScale();
// DevDisplayOpen: takes the choice from user_data/scaling.txt in the game's folder. A missing, damaged or
// unreadable file leaves scaling off.
void SdlLoadScaleChoice();
// Sets the choice for this run only and shows the picture again (benchmarks).
void SdlSetWholeScale(bool wholeScale);
// F10 (sdl_events.cpp): switches the choice, shows the picture again, and keeps the choice in
// user_data/scaling.txt where user_data/ exists (it is never made; without it the choice lasts the run).
void SdlToggleWholeScale();

// The choice file's content and its reading: "whole" or "fill" and a line end. False for anything else.
std::string SdlScaleChoiceText(bool wholeScale);
bool SdlParseScaleChoice(const std::string& text, bool* wholeScale);
