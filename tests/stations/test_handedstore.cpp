// A window reads and writes the settings store it is handed, and no other:
// two stores hold different values under the same keys, the window is made
// on one of them, shows that one's value and, when it hides, stores its
// place there while the other store is left as it was.
#include "optionsstorefixture.h"
#include "stations/chooseurl.h"
#include "stations/options.h"

#include <QLineEdit>
#include <QSettings>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct HandedStoreWindow {
    const char* name;
    std::function<std::unique_ptr<QWidget>(QSettings& store)> make;
    // The key the window reads when it is made, and what it shows of it.
    const char* readKey;
    std::function<QString(QWidget& window)> shown;
    // The key its place goes to when it hides.
    const char* placeKey;
};

const HandedStoreWindow kHandedStoreWindows[] = {
    {"phonebook address", [](QSettings& store) { return std::make_unique<ChooseURL>(store); }, "Options/pbURL",
     [](QWidget& window) { return window.findChild<QLineEdit*>("lineEdit")->text(); }, "Geometry/ChooseURL"},
    {"settings dialog", [](QSettings& store) { return std::make_unique<Options>(store); }, "Options/pbURL",
     [](QWidget& window) { return static_cast<Options&>(window).pbURL; }, "Geometry/Options"},
};

class HandedStore : public OptionsStoreFixture {
protected:
    void SetUp() override
    {
        OptionsStoreFixture::SetUp();
        other = std::make_unique<QSettings>(folder.filePath(QStringLiteral("other.ini")), QSettings::IniFormat);
    }
    std::unique_ptr<QSettings> other;
};

} // namespace

TEST_F(HandedStore, AWindowReadsAndWritesTheStoreItIsHanded)
{
    for (const HandedStoreWindow& w : kHandedStoreWindows) {
        SCOPED_TRACE(w.name);
        store->clear();
        other->clear();
        store->setValue(w.readKey, "https://handed.test/book.csv");
        other->setValue(w.readKey, "https://other.test/book.csv");
        {
            std::unique_ptr<QWidget> window = w.make(*store);
            EXPECT_EQ(w.shown(*window).toStdString(), "https://handed.test/book.csv");
            window->show();
            window->hide();
        }
        EXPECT_TRUE(store->contains(w.placeKey));
        EXPECT_FALSE(other->contains(w.placeKey));
        EXPECT_EQ(other->value(w.readKey).toString().toStdString(), "https://other.test/book.csv");

        // And the other way round: the window made on the other store shows its value.
        std::unique_ptr<QWidget> window = w.make(*other);
        EXPECT_EQ(w.shown(*window).toStdString(), "https://other.test/book.csv");
    }
}
