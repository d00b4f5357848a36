#pragma once

#include <QImageReader>

// The image readers' limits of the whole process, set once at start before any image is read.
namespace ImageReading {
// The largest image a reader accepts, in megabytes: a tall score page is far above Qt's default of 256.
constexpr int kAllocationLimitMb = 2048;

inline void setProcessLimits()
{
    QImageReader::setAllocationLimit(kAllocationLimitMb);
}
} // namespace ImageReading
