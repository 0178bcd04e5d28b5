#include "config/nkey/core/media_functions.h"

namespace orvel::nkey {

const MediaFunction* FindMediaByDeviceCode(uint8_t code) {
    for (const MediaFunction& row : mediaFunctions)
        if (row.deviceCode == code) return &row;
    return nullptr;
}

const MediaFunction* FindMediaByCommand(int command) {
    if (command < kMediaCommandRangeFirst || command > kMediaCommandRangeLast) return nullptr;
    for (const MediaFunction& row : mediaFunctions)
        if (row.command == command) return &row;
    return &mediaFunctions[0];
}

}  // namespace orvel::nkey
