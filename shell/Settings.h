#pragma once
// Named settings of the program, each with its default value.

#include <QByteArray>

namespace vlt::settings {

// The key text handed to the encryption module for the encrypted payroll export: the bank's
// SM2 public key as 128 hexadecimal digits (x then y). The environment variable below
// replaces it when set and not empty.
inline constexpr char kEnvelopeKeyTextDefault[] = "EAFD214057F5BA11FE67C5B9F34258A70301F3CD799923F2"
                                                  "069153432BA2EB50C75B480ABF63713A8337BC155F1C2013"
                                                  "41E86962B3005837C5F0A18323F9360E";
inline constexpr char kEnvelopeKeyTextVariable[] = "VELTRANE_ENVELOPE_KEY";

// The key text in force.
QByteArray EnvelopeKeyText();

} // namespace vlt::settings
