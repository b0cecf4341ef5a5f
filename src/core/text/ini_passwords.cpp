/*
 * Keeps passwords in two stored forms: a salted one-way hash for those checked here, and a
 * scramble that can be undone. Hash settings are written by one routine and read back by one
 * parser, so matching and key derivation take salt and iteration count from the setting itself,
 * not from the constants. A separate filter drops password lines from configuration text.
 */
#include "core/text/ini_passwords.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <optional>

#include "core/text/csv_codec.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "platform/string_list.h"

namespace {

// ---- Local password hashes ----

constexpr std::string_view kHashPrefix = "PBKDF2-SHA256$";
constexpr int kHashIterations = 100000;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

QByteArray deriveKey(std::string_view clear, const QByteArray &salt, int iterations) {
  // Writing and checking both pass through here, which is what makes matching ignore letter case;
  // changing this step would invalidate the hashes already stored.
  const std::string upper = AnsiUpperCase(clear);
  return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256,
                                            QByteArray(upper.data(), qsizetype(upper.size())), salt,
                                            iterations, kKeyBytes);
}

struct THashParts {
  int iterations = 0;
  QByteArray salt;
  QByteArray key;
};
std::optional<THashParts> splitHash(std::string_view text) {
  // On a text shorter than the prefix, substr returns what there is, so the test fails before the
  // size subtraction below could wrap.
  if (text.substr(0, kHashPrefix.size()) != kHashPrefix) return std::nullopt;
  const QList<QByteArray> parts =
      QByteArray(text.data() + kHashPrefix.size(), qsizetype(text.size() - kHashPrefix.size()))
          .split('$');
  if (parts.size() != 3) return std::nullopt;
  bool ok = false;
  // fromHex skips characters that are not hex digits instead of failing, so the key size test
  // below is what rejects a damaged key.
  THashParts out{parts[0].toInt(&ok), QByteArray::fromHex(parts[1]), QByteArray::fromHex(parts[2])};
  if (!ok || out.iterations <= 0 || out.salt.isEmpty() || out.key.size() != kKeyBytes)
    return std::nullopt;
  return out;
}

// Compares in time independent of where the keys differ.
bool sameBytes(const QByteArray &a, const QByteArray &b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

// ---- Passwords ----

std::string IniJoinNameValue(const std::string &name, const std::string &value) {
  if (value.empty()) return name;
  return CsvJoin(TStringList{name, value});
}

std::string IniScramblePassword(const std::string &name, const std::string &value) {
  const std::string joined = IniJoinNameValue(name, value);
  return StrScramble(joined + joined + joined + joined);
}

// The first quarter holds one whole copy: 40 stored characters give 10. The result is the joined
// name and value, not the value alone.
std::string IniUnscramblePassword(const std::string &stored) {
  return StrScramble(std::string_view(stored).substr(0, stored.size() / 4));
}

bool IniIsLocalPasswordHash(std::string_view text) { return splitHash(text).has_value(); }

std::string IniHashLocalPassword(std::string_view clear) {
  if (clear.empty()) return {};
  QByteArray salt(kSaltBytes, '\0');
  // A fresh salt each time gives the same password a different setting text, so settings can't be
  // compared as strings.
  QRandomGenerator::system()->generate(salt.begin(), salt.end());
  const QByteArray key = deriveKey(clear, salt, kHashIterations);
  return std::string(kHashPrefix) + std::to_string(kHashIterations) + "$" +
         salt.toHex().toStdString() + "$" + key.toHex().toStdString();
}

void IniSetLocalPassword(std::string &setting, std::string_view clear) {
  setting = IniHashLocalPassword(clear);
}

std::string IniDeriveLocalPasswordKey(std::string_view setting, std::string_view clear,
                                      std::string_view purpose) {
  const std::optional<THashParts> parts = splitHash(setting);
  if (!parts) return {};
  // The purpose must not be empty: with the salt unchanged, a matching password would yield the
  // very key the setting stores.
  const QByteArray salt = parts->salt + QByteArray(purpose.data(), qsizetype(purpose.size()));
  return deriveKey(clear, salt, parts->iterations).toStdString();
}

bool IniLocalPasswordMatches(std::string_view setting, std::string_view entry) {
  if (setting.empty()) return entry.empty();
  const std::optional<THashParts> parts = splitHash(setting);
  // A setting that is neither blank nor a well-formed hash matches nothing, not even its own text.
  if (!parts) return false;
  return sameBytes(deriveKey(entry, parts->salt, parts->iterations), parts->key);
}

std::string IniTextWithoutPasswords(std::string_view iniText) {
  TStringList lines;
  lines.SetText(std::string(iniText));
  std::string kept;
  for (const std::string &line : lines) {
    const size_t eq = line.find('=');
    // Only the part before "=" counts: "Access Password=x" is dropped, while "Hint=password" and
    // lines without "=" stay.
    if (eq != std::string::npos &&
        AnsiFindText(std::string_view(line).substr(0, eq), "password") != std::string::npos)
      continue;
    kept += line + "\r\n";
  }
  return kept;
}
