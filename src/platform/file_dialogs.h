#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

// Where the desk saves a file the user names: the toolkit's save dialog until a test installs
// another chooser; installing nullptr restores it.
class SaveFileChooser {
 public:
  virtual ~SaveFileChooser() = default;
  // nameFilter: "Imágenes PNG (*.png)"; suggestedName: "ocupacion.png", whose suffix is added to
  // a name typed without one. No choice (cancelled): nullopt.
  virtual std::optional<QString> chooseSaveFile(QWidget* owner, const QString& title,
                                                const QString& nameFilter,
                                                const QString& suggestedName) = 0;
};

void installSaveFileChooser(std::unique_ptr<SaveFileChooser> chooser);
std::optional<QString> chooseSaveFile(QWidget* owner, const QString& title,
                                      const QString& nameFilter, const QString& suggestedName);

// Writes the file whole or not at all (a failure halfway leaves what was there); on failure the
// message "No se puede guardar el archivo PATH" is shown and false returned.
bool saveWholeFile(const QString& path, const QByteArray& content);
