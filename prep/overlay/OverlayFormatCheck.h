#pragma once
// The printf formats of the header/footer's date and time. They come from the print ticket, so
// they are checked against the values they will get before anything is formatted: the kinds must
// match (integer conversions for numbers, %s for names), at most four conversions, no %n, no
// length modifiers, no '*', widths and precisions of at most two digits.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/com/Hresult.h"

inline constexpr std::size_t kMaxOverlayFieldValues = 4;

// One value of a data format: a number (y, m, d, h, H, m, s) or a name (M, W, w, a, A).
struct OverlayFieldValue {
    bool isText = false;
    std::int32_t number = 0;
    std::string text;  // UTF-8
};

// Whether format can take values: conversion k takes values[k], and a conversion past the values
// takes the number 0. False with a one-line *why naming the fault.
bool CheckOverlayFormat(std::string_view format, std::span<const OverlayFieldValue> values, std::string* why);

// The formatted text; E_INVALIDARG when the format fails CheckOverlayFormat. Widths and
// precisions of %s count characters, so a name is never cut inside a character.
HRESULT FormatOverlayFields(std::string_view format, std::span<const OverlayFieldValue> values, std::string* text);
