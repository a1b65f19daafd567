#pragma once
#include <QString>
#include <string_view>

#include "text/TextTables.h"

namespace korvade {

// The text of a SID_ key in the current language, as a QString.
inline QString Text(std::string_view key) {
    std::string_view text = LookupText(key);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A message for the information box: a SID_ key is looked up, any other text is shown as it is.
inline QString MessageText(std::string_view keyOrText) {
    if (keyOrText.starts_with("SID_")) return Text(keyOrText);
    return QString::fromUtf8(keyOrText.data(), static_cast<qsizetype>(keyOrText.size()));
}

}  // namespace korvade
