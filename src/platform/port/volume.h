// The master volume: the mixer's sound passes the port layer on its way to every device's output
// (PortRenderAudio, port.h) and is scaled here, after the game's own volumes and pans. Full unless the
// port's options set it; at full the mixer's samples reach the device exactly as mixed.
#pragma once

// gain from 0 (silent) to 1 (full); values outside are taken as the nearer end.
void VolumeSet(float gain);
float VolumeGain();
