#pragma once
// Protection of passwords kept in the settings: XChaCha20-Poly1305 with a
// random 32-byte key of the user, kept in $XDG_DATA_HOME/Tarnholt/secret.key
// (0600), outside the settings folder. The name of the value that holds a
// protected password is bound to it as additional data, so a value copied
// under another name does not open.

#include <QByteArray>
#include <QString>

#include <optional>

namespace lumvane::secret {

QString keyPath();

// Nonce followed by the sealed text; nothing when the key cannot be read or
// made. A missing or damaged key file is replaced by a new random key.
std::optional<QByteArray> protect(const QByteArray& plain, const QByteArray& valueName);

// The plain text; nothing when the key is missing or the sealed text does not
// open with it and this value name.
std::optional<QByteArray> unprotect(const QByteArray& sealed, const QByteArray& valueName);

} // namespace lumvane::secret
