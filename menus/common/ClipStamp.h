#pragma once

#include "store/model/Clip.h"

#include <QDateTime>

// What tells that a clip read before is unchanged: its last change (else its
// creation), its hash, what the store knew of its picture and the password
// setting its row was read under.
struct ClipStamp {
    QDateTime updated;
    qint64 hashKey = 0;
    Clip::PictureState picture = Clip::PictureState::unknown;
    bool showPasswordClip = false;

    static ClipStamp of(const Clip& clip, bool showPasswordClip)
    {
        return {clip.updatedDate.isValid() ? clip.updatedDate : clip.createdDate,
                clip.hashKey.value_or(0), clip.pictureState(), showPasswordClip};
    }
    bool operator==(const ClipStamp& other) const = default;
};
