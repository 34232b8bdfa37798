// The pictures of the level interface, drawn in code: the coin, the driving controls (steering
// wheel, pedals, arrows, speed gauges) and the button icons. Each is made once per process and
// shared; icons are white on transparent so an image's colour tints them, the rest carry their
// own colours. Without drawing (engine::Drawing, a headless run) nothing is painted: each is an
// unpainted stand-in of its own.
#pragma once

#include <memory>

#include "platform/image.h"

namespace content::art {

using ImagePtr = std::shared_ptr<const engine::Image>;

// Coloured pictures.
ImagePtr Coin();
ImagePtr SteeringWheel();
ImagePtr GasPedal();    // tall, 5 : 9
ImagePtr BrakePedal();  // wide, 11 : 10
// The speed-class gauge: 0 slow (blue), 1 medium (green), 2 fast (red).
ImagePtr SpeedGauge(int speedClass);
// A traffic cone on its base (the fail panel).
ImagePtr TrafficCone();
// A soft round glow, white with alpha falling off to the edge.
ImagePtr Glow();
// A vertical sheen for buttons and cards: white at the top fading to 78 % grey at the bottom.
ImagePtr Sheen();
// A thin white ring on transparent: the edge of round buttons.
ImagePtr Ring();

// White icons.
ImagePtr PauseIcon();
ImagePtr CogIcon();
ImagePtr RespawnIcon();
ImagePtr ClockIcon();
ImagePtr ArrowIcon(bool right);     // a bold triangle pointing left or right
ImagePtr SteeringIcon();            // a small wheel (the control switch)
ImagePtr ArrowsIcon();              // two small arrows (the control switch)
ImagePtr StarIcon();
ImagePtr PlayIcon();
ImagePtr RestartIcon();
ImagePtr HomeIcon();
ImagePtr VideoIcon();  // rewarded offers
ImagePtr SkipIcon();
ImagePtr HeartIcon();
ImagePtr MusicIcon();
ImagePtr SpeakerIcon();
ImagePtr HandIcon();   // the tutorial hint's pointing hand
ImagePtr CameraIcon();  // the view button

}  // namespace content::art
