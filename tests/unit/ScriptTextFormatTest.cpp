// TextFormat's fields as the reference player stores them: the constructor
// truncates whole numbers, the setters round them half to even, margins set
// later never go below 0, alignment takes only the names it knows.

#include "ScriptClassFixture.h"

namespace script_classes {
namespace {

class TextFormatClass : public ClassTest {};

const char* const Fields[] = {"font",  "size",   "color",  "bold",       "italic",      "underline", "url",
                              "target", "align", "leftMargin", "rightMargin", "indent",  "leading"};

TEST_F(TextFormatClass, ConvertsWhatTheConstructorAndTheSettersAreGiven) {
    struct Case {
        Value given;
        const char* constructed;  // the thirteen constructor fields, as trace shows them
        const char* set;          // after setting each field (align starts as "right")
    } cases[] = {
        {-10.5, "-10.5 -10 4294967286 true true true -10.5 -10.5 null -10 -10 -10 -10",
         "-10.5 -10 4294967286 true true true -10.5 -10.5 right 0 0 -10 -10"},
        {-9.5, "-9.5 -9 4294967287 true true true -9.5 -9.5 null -9 -9 -9 -9",
         "-9.5 -10 4294967287 true true true -9.5 -9.5 right 0 0 -10 -10"},
        {0.9, "0.9 0 0 true true true 0.9 0.9 null 0 0 0 0", "0.9 1 0 true true true 0.9 0.9 right 1 1 1 1"},
        {2.5, "2.5 2 2 true true true 2.5 2.5 null 2 2 2 2", "2.5 2 2 true true true 2.5 2.5 right 2 2 2 2"},
        {"1.5", "1.5 1 1 true true true 1.5 1.5 null 1 1 1 1", "1.5 2 1 true true true 1.5 1.5 right 2 2 2 2"},
        {Value(), "null null null null null null null null null null null null null",
         "null null null null null null null null right null null null null"},
    };
    for (const Case& c : cases) {
        Value made = make("TextFormat", {c.given, c.given, c.given, c.given, c.given, c.given, c.given, c.given,
                                         c.given, c.given, c.given, c.given, c.given});
        Value later = make("TextFormat");
        set(later, "align", "right");
        std::string constructed, setLater;
        for (const char* field : Fields) {
            set(later, field, c.given);
            constructed += (constructed.empty() ? "" : " ") + text(get(made, field));
            setLater += (setLater.empty() ? "" : " ") + text(get(later, field));
        }
        EXPECT_EQ(constructed, c.constructed) << text(c.given);
        EXPECT_EQ(setLater, c.set) << text(c.given);
    }
}

TEST_F(TextFormatClass, StartsEmptyButForDisplay) {
    Value format = make("TextFormat");
    for (const char* field : {"font", "size", "blockIndent", "tabStops", "bullet", "letterSpacing"})
        EXPECT_TRUE(get(format, field).isNull()) << field;
    EXPECT_EQ(text(get(format, "display")), "block");
    set(format, "tabStops", Value(machine.newArray({10, 20})));
    EXPECT_EQ(text(get(format, "tabStops")), "10,20");
}

}  // namespace
}  // namespace script_classes
