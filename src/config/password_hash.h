#pragma once

#include <QByteArray>
#include <QString>

// The salted, slow form of the administrative password kept in ZUL.INI as cfgPWDHash:
// "pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>", PBKDF2-HMAC-SHA256 over the
// password's UTF-8 bytes with a 32-byte key.
inline constexpr int kPasswordHashIterations = 600000;

QString encodePasswordHash(const QString& password, int iterations = kPasswordHashIterations);
QString encodePasswordHash(const QString& password, const QByteArray& salt, int iterations);

// Whether typed is the password of encoded; a value not in the form above matches nothing.
bool passwordMatchesHash(const QString& encoded, const QString& typed);
