#include "platform/sound.h"
#include "platform/installed_slot.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace {

// One effect per file, reused: with no audio device an effect may stay "playing" for ever, so
// nothing waits on it and nothing piles up.
class EffectPlayer final : public SoundPlayer {
 public:
  void play(const QString& path) override {
    if (!QCoreApplication::instance()) return;
    QString file = path;
    file.replace(u'\\', u'/');
    file = QDir::current().absoluteFilePath(file);
    if (!QFile::exists(file)) return;
    QPointer<QSoundEffect>& effect = m_effects[file];
    if (!effect) {
      effect = new QSoundEffect(QCoreApplication::instance());
      effect->setSource(QUrl::fromLocalFile(file));
    }
    effect->play();
  }

 private:
  QHash<QString, QPointer<QSoundEffect>> m_effects;
};

InstalledSlot<SoundPlayer, EffectPlayer>& installedPlayer() {
  static InstalledSlot<SoundPlayer, EffectPlayer> slot;
  return slot;
}

}  // namespace

void installSoundPlayer(std::unique_ptr<SoundPlayer> player) {
  installedPlayer().install(std::move(player));
}

void playSound(const QString& path) { installedPlayer().get().play(path); }
