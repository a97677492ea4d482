/*
 * Turns a password into one text of four parts split by '$', and checks a typed password against
 * such a text. Encoding derives a key from the password and a salt and stores the iteration count
 * and salt beside it. Matching reads both back, derives again and compares the keys. Both
 * directions go through derivedKey, so changing its hash, text encoding or key length stops stored
 * values from matching.
 */
#include "config/password_hash.h"

#include <QCryptographicHash>
#include <QList>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <optional>

namespace {

constexpr char kScheme[] = "pbkdf2-sha256";
constexpr int kKeyLength = 32;
constexpr int kSaltLength = 16;
// Above this a forged value would hold the desk for minutes.
constexpr int kMaxIterations = 10000000;

QByteArray derivedKey(const QString& password, const QByteArray& salt, int iterations) {
  return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                            iterations, kKeyLength);
}

// Compares in time that does not depend on where the first difference lies.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
  // This early return tells only the length, which the caller has already held to kKeyLength.
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (qsizetype i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

// A character outside the Base64 alphabet gives nothing instead of being skipped, and so does an
// empty result, so a value without salt or key never reaches the derivation.
std::optional<QByteArray> strictBase64(const QString& text) {
  auto decoded =
      QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
  return decoded.decoded;
}

}  // namespace

QString encodePasswordHash(const QString& password, int iterations) {
  QByteArray salt(kSaltLength, Qt::Uninitialized);
  QRandomGenerator::system()->generate(salt.begin(), salt.end());
  return encodePasswordHash(password, salt, iterations);
}

QString encodePasswordHash(const QString& password, const QByteArray& salt, int iterations) {
  return QStringLiteral("%1$%2$%3$%4")
      .arg(QLatin1String(kScheme))
      .arg(iterations)
      .arg(QString::fromLatin1(salt.toBase64()),
           QString::fromLatin1(derivedKey(password, salt, iterations).toBase64()));
}

bool passwordMatchesHash(const QString& encoded, const QString& typed) {
  const QStringList parts = encoded.split(u'$');
  if (parts.size() != 4 || parts[0] != QLatin1String(kScheme)) return false;
  bool ok = false;
  const int iterations = parts[1].toInt(&ok);
  // Checked before deriving, since the cost grows with the count; a number too large for int
  // already fails as !ok.
  if (!ok || iterations < 1 || iterations > kMaxIterations) return false;
  const auto salt = strictBase64(parts[2]);
  const auto key = strictBase64(parts[3]);
  if (!salt || !key || key->size() != kKeyLength) return false;
  return sameBytes(derivedKey(typed, *salt, iterations), *key);
}
