#pragma once

#include <QByteArray>
#include <QVariant>

namespace BaseLib::Base {

// A variant in the toolkit's data-stream format, version 19.
QByteArray SerializeVariant(const QVariant& value);

// An invalid variant unless `bytes` are exactly one value made of numbers, texts, bytes, dates, geometry, colours and
// containers of those. Files can be damaged, so no stored length is believed before the data behind it has been seen.
QVariant DeserializeVariant(const QByteArray& bytes);

}  // namespace BaseLib::Base
