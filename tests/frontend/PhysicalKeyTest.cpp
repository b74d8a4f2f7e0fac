// What a physical key types without Shift: X keysyms as characters, the keysym of the event's
// keyboard group, and the US places where there is no X server to ask (offscreen here).
#include "frontend/keys/PhysicalKey.h"

#include <QTest>
#include <vector>

using namespace tq580;

class PhysicalKeyTest : public QObject {
    Q_OBJECT
private slots:
    void KeysymsAsCharacters();
    void UnshiftedKeysymOfTheEventsGroup();
    void UsPlacesWithoutAnXServer();
};

void PhysicalKeyTest::KeysymsAsCharacters() {
    // Latin-1 keysyms map to the same code point, and 0x1000000 plus a code point maps to that
    // code point. Control characters, function and dead keysyms, and codes past the Unicode range
    // give 0.
    const std::vector<std::pair<quint32, char32_t>> cases = {
        {0x2e, U'.'},      {0x2d, U'-'},      {0x7e, U'~'},   {0xdf, U'ß'},
        {0xa7, U'§'},      {0x20, U' '},      {0x0, 0},       {0x1f, 0},
        {0x7f, 0},         {0xff08, 0}, // BackSpace
        {0xfe51, 0},                    // dead_acute
        {0x10020ac, U'€'}, {0x1000100, U'Ā'}, {0x1110000, 0},
    };
    for (const auto& [keysym, character] : cases) {
        QCOMPARE(CharacterOfKeysym(keysym), character);
    }
}

void PhysicalKeyTest::UnshiftedKeysymOfTheEventsGroup() {
    // Shift is bit 0 of the state. The keyboard group index is held in bits 13 and 14.
    constexpr quint32 kShift = 1;
    constexpr quint32 kSecondGroup = 1u << 13;
    constexpr quint32 kThirdGroup = 2u << 13;
    // Keycode 20 with the layouts "us,de": minus underscore, then ssharp question.
    const std::vector<quint32> usDe = {0x2d, 0x5f, 0xdf, 0x3f, 0x2d, 0x5f};
    const std::vector<quint32> usOnly = {0x2d, 0x5f, 0, 0};
    const std::vector<quint32> twoPerKey = {0x2e, 0x3e};
    const std::vector<quint32> deadKey = {0xfe51, 0xfe50};
    struct Case {
        const char* name;
        std::vector<quint32> keysyms;
        quint32 state;
        char32_t character;
    };
    const std::vector<Case> cases = {
        {"first group", usDe, 0, U'-'},
        {"first group, Shift held", usDe, kShift, U'-'},
        {"second group", usDe, kSecondGroup, U'ß'},
        {"second group, Shift held", usDe, kSecondGroup | kShift, U'ß'},
        {"second group empty", usOnly, kSecondGroup, U'-'},
        {"two keysyms per keycode", twoPerKey, kSecondGroup, U'.'},
        {"third group", usDe, kThirdGroup, U'-'},
        {"dead key", deadKey, 0, 0},
        {"no keysyms", {}, 0, 0},
    };
    for (const Case& c : cases) {
        QVERIFY2(UnshiftedCharacterOfKeysyms(c.keysyms, c.state) == c.character, c.name);
    }
}

void PhysicalKeyTest::UsPlacesWithoutAnXServer() {
    // Keycodes 20, 21, 60 and 61 give their US characters. Every other keycode listed, including 0
    // and 300, gives 0.
    const std::vector<std::pair<quint32, char32_t>> cases = {
        {20, U'-'}, {21, U'='}, {60, U'.'}, {61, U'/'}, {59, 0}, {10, 0}, {0, 0}, {300, 0},
    };
    for (const auto& [keycode, character] : cases) {
        QCOMPARE(UnshiftedCharacter(keycode, 0), character);
    }
}

QTEST_MAIN(PhysicalKeyTest)
#include "PhysicalKeyTest.moc"
