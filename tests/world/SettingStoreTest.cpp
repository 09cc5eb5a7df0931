// The login screen's settings store over the user's settings database.
#include "world/SettingStore.h"

#include <gtest/gtest.h>

// Runs one store through closed, open and closed again. Writes only update existing rows, so the
// boolean cases need IsSaveLoginName to be in the database already.
TEST(SettingStore, ValuesAndBooleansOnlyWhileOpen) {
    SettingStore store;
    std::string value;
    EXPECT_EQ(store.GetValue("LoginName", value), nullptr); // closed
    store.SetValue("LoginName", "nobody");
    ASSERT_TRUE(store.Open());
    struct Case {
        const char* stored;
        bool result;
    };
    // Only the first four characters decide: "trueish" counts as true, "tru" does not.
    const Case cases[] = {{"true", true}, {"trueish", true}, {"false", false}, {"", false}, {"tru", false}};
    for (const Case& c : cases) {
        store.SetValue("IsSaveLoginName", c.stored);
        // Starting from the opposite value exposes a GetBool that leaves the flag untouched.
        bool flag = !c.result;
        EXPECT_TRUE(store.GetBool("IsSaveLoginName", flag)) << c.stored;
        EXPECT_EQ(flag, c.result) << c.stored;
    }
    store.SetBool("IsSaveLoginName", false);
    ASSERT_NE(store.GetValue("IsSaveLoginName", value), nullptr);
    EXPECT_EQ(value, "false");
    // A key without a row is not inserted.
    store.SetValue("NoSuchKey", "x");
    EXPECT_EQ(store.GetValue("NoSuchKey", value), nullptr);
    bool flag = true;
    // The return value tells whether the key was found; the setting itself comes back through
    // flag.
    EXPECT_FALSE(store.GetBool("NoSuchKey", flag));
    store.Close();
    EXPECT_FALSE(store.IsOpen());
}
