/*
 * Tests ParseRegQuery, which finds one named value in the text reg.exe prints and gives it back as
 * a string or a DWORD, or nothing.
 */
#include "platform/wine_registry.h"

#include <gtest/gtest.h>

namespace velundra::platform {
namespace {

// What wine's reg.exe prints for "reg query <key> /v <name>".
TEST(ParseRegQuery, ReadsTheValueLinesOfReg) {
    // Columns here are set apart by four spaces, while a name or data may hold single or double
    // spaces, as in "Eject Tray" and "Kolmu  two", so those must stay part of the field.
    const std::string output =
        "\r\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Kolmuvaro\r\n"
        "    InstallDirectory    REG_SZ    C:\\Program Files\\Kolmu  two\r\n"
        "    Eject Tray    REG_DWORD    0x1f\r\n"
        "    All    REG_DWORD    0xffffffff\r\n"
        "    (Default)    REG_SZ    the default\r\n"
        "    Empty    REG_SZ    \r\n"
        "    Bare    REG_SZ\r\n"
        "    Path    REG_EXPAND_SZ    %SystemRoot%\r\n"
        "    Utf    REG_SZ    caf\xC3\xA9\r\n\r\n";
    struct Case {
        std::string name;
        std::optional<RegValue> value;
    } cases[] = {
        {"InstallDirectory", RegValue::String("C:\\Program Files\\Kolmu  two")},
        {"installdirectory", RegValue::String("C:\\Program Files\\Kolmu  two")},
        {"Eject Tray", RegValue::Dword(31)},
        {"All", RegValue::Dword(0xFFFFFFFF)},
        {"", RegValue::String("the default")},
        {"Empty", RegValue::String("")},
        {"Bare", RegValue::String("")},
        {"Path", std::nullopt},  // a type the program does not read
        {"Missing", std::nullopt},
        {"Eject", std::nullopt},
        {"Utf", RegValue::String("caf\xC3\xA9")},
    };
    // Names match whole and without regard to case, so "Eject" finds nothing; the empty name finds
    // (Default), 0x1f reads as 31, a REG_SZ with no data is an empty string, and REG_EXPAND_SZ is
    // not read.
    for (const Case& c : cases) {
        EXPECT_EQ(ParseRegQuery(output, c.name), c.value) << c.name;
    }
    // An answer in the ANSI code page.
    EXPECT_EQ(ParseRegQuery("\r\nHKEY_CURRENT_USER\\x\r\n    Caf\xE9    REG_SZ    na\xEFve\r\n",
                            "Caf\xC3\xA9"),
              RegValue::String("na\xC3\xAFve"));
    // Empty output and an error line hold no value lines, so both give nothing.
    EXPECT_EQ(ParseRegQuery("", "x"), std::nullopt);
    EXPECT_EQ(ParseRegQuery("ERROR: The system was unable to find the specified registry key", "x"),
              std::nullopt);
}

}  // namespace
}  // namespace velundra::platform
