#pragma once

#include <QString>
#include <memory>

// Asynchronous WAV playback that never waits and fails silently.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  virtual void play(const QString& path) = 0;  // relative to the working directory
};

// The QSoundEffect player is installed until a test installs another; nullptr restores it.
void installSoundPlayer(std::unique_ptr<SoundPlayer> player);
void playSound(const QString& path);
