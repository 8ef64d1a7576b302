// The button's properties: a new button's values, which values each setter takes, what it
// redraws and marks as changed, the hover colour locks, the refusals, and the saved
// properties read back.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>
#include <memory>

#include "button_test_support.h"
#include "ui/controls/button_property_bag.h"

namespace velundra::ui {
namespace {

using testing::TestApplication;

QImage Square(int size, QRgb color) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Members start in the order they are declared, so TestApplication() runs before host is built; Qt
// needs an application object to exist before any QWidget is constructed.
class ButtonPropertiesTest : public ::testing::Test {
protected:
    std::unique_ptr<lvButtons_H> NewButton(const QString& name = QStringLiteral("Command1")) {
        auto button = std::make_unique<lvButtons_H>(&host, name);
        button->resize(80, 25);
        return button;
    }
    QApplication& app = TestApplication();
    QWidget host;
};

TEST_F(ButtonPropertiesTest, ANewButtonShowsItsNameCentredWithButtonFaceColours) {
    auto button = NewButton();
    EXPECT_EQ(button->Caption(), "Command1");
    EXPECT_EQ(button->CaptionAlign(), 2);
    EXPECT_TRUE(button->ShowFocusRect());
    EXPECT_EQ(button->GradientColor(), 0);
    EXPECT_EQ(button->GradientMode(), 0);
    EXPECT_EQ(button->BackColor(), kSystemButtonFace);
    EXPECT_EQ(button->HoverBackColor(), kSystemButtonFace);
    EXPECT_EQ(button->ForeColor(), kSystemButtonText);
    EXPECT_EQ(button->HoverForeColor(), kSystemButtonText);
    EXPECT_EQ(button->HoverColorLocks(), 0);
    EXPECT_EQ(button->ButtonStyle(), 0);
    EXPECT_EQ(button->ButtonShape(), 0);
    EXPECT_EQ(button->Mode(), 0);
    EXPECT_FALSE(button->Value());

    // MakeCommandButton differs from a plain new button in its style (2), and it takes the access
    // key from the letter after the single ampersand, "G" from "&Go".
    lvButtons_H* made = MakeCommandButton(QStringLiteral("&Go"), &host);
    EXPECT_EQ(made->ButtonStyle(), 2);
    EXPECT_EQ(made->Caption(), "&Go");
    EXPECT_EQ(made->AccessKey(), "G");
    EXPECT_EQ(made->CaptionAlign(), 2);
}

// Each case names a setter call, a check on the values it leaves, whether any face was drawn, and
// the exact keys PropertyChanged sent, in order. Out-of-range values (style 8 or -1, mode 3, shape
// 9) leave the default with no draw and no key. Base colour setters also move the unlocked hover
// colour and report cFHover or cBHover first. Hover-only, gradient-colour and custom-click changes
// are reported but not drawn, and setting an unchanged colour reports nothing.
TEST_F(ButtonPropertiesTest, SettersTakeTheirRangeRedrawAndMarkTheirKeys) {
    struct Case {
        const char* name;
        std::function<void(lvButtons_H&)> set;
        std::function<bool(const lvButtons_H&)> holds;
        bool redraws;
        std::vector<std::string> marks;
        // Runs before the listener is connected and before the draw count is taken, so whatever it
        // changes or draws is not counted against the case; only the caption-style case clears the
        // caption this way.
        std::function<void(lvButtons_H&)> prepare = [](lvButtons_H&) {};
    };
    const Case cases[] = {
        {"style 3", [](auto& b) { b.SetButtonStyle(3); }, [](auto& b) { return b.ButtonStyle() == 3; },
         true, {"BackStyle"}},
        {"style 8", [](auto& b) { b.SetButtonStyle(8); }, [](auto& b) { return b.ButtonStyle() == 0; },
         false, {}},
        {"style -1", [](auto& b) { b.SetButtonStyle(-1); }, [](auto& b) { return b.ButtonStyle() == 0; },
         false, {}},
        {"mode 1", [](auto& b) { b.SetMode(1); }, [](auto& b) { return b.Mode() == 1; }, true, {"Mode"}},
        {"mode 3", [](auto& b) { b.SetMode(3); }, [](auto& b) { return b.Mode() == 0; }, false, {}},
        {"caption", [](auto& b) { b.SetCaption(QStringLiteral("&Go")); },
         [](auto& b) { return b.Caption() == "&Go" && b.AccessKey() == "G"; }, true, {"Caption"}},
        {"caption align 0", [](auto& b) { b.SetCaptionAlign(0); },
         [](auto& b) { return b.CaptionAlign() == 0; }, true, {"CapAlign"}},
        {"caption align 3", [](auto& b) { b.SetCaptionAlign(3); },
         [](auto& b) { return b.CaptionAlign() == 2; }, false, {}},
        {"caption style", [](auto& b) { b.SetCaptionStyle(2); },
         [](auto& b) { return b.CaptionStyle() == 2; }, true, {"CapStyle"}},
        {"caption style without caption", [](auto& b) { b.SetCaptionStyle(1); },
         [](auto& b) { return b.CaptionStyle() == 1; }, false, {"CapStyle"},
         [](auto& b) { b.SetCaption(QString()); }},
        {"custom click", [](auto& b) { b.SetCustomClick(4); },
         [](auto& b) { return b.CustomClick() == 4; }, false, {"CustomClick"}},
        {"custom click 9", [](auto& b) { b.SetCustomClick(9); },
         [](auto& b) { return b.CustomClick() == 0; }, false, {}},
        {"shape 9", [](auto& b) { b.SetButtonShape(9); }, [](auto& b) { return b.ButtonShape() == 0; },
         false, {}},
        {"shape 4", [](auto& b) { b.SetButtonShape(4); }, [](auto& b) { return b.ButtonShape() == 4; },
         true, {"Shape"}},
        {"picture align 6", [](auto& b) { b.SetPictureAlign(6); },
         [](auto& b) { return b.PictureAlign() == 0; }, false, {}},
        {"picture align 2", [](auto& b) { b.SetPictureAlign(2); },
         [](auto& b) { return b.PictureAlign() == 2; }, true, {"ImgAlign"}},
        {"picture size 5", [](auto& b) { b.SetPictureSize(5); },
         [](auto& b) { return b.PictureSize() == 0; }, false, {}},
        {"picture size 3", [](auto& b) { b.SetPictureSize(3); },
         [](auto& b) { return b.PictureSize() == 3; }, true, {"ImgSize"}},
        {"value in command mode", [](auto& b) { b.SetValue(true); }, [](auto& b) { return !b.Value(); },
         false, {}},
        {"gradient mode 5", [](auto& b) { b.SetGradientMode(5); },
         [](auto& b) { return b.GradientMode() == 0; }, false, {}},
        {"gradient mode 3", [](auto& b) { b.SetGradientMode(3); },
         [](auto& b) { return b.GradientMode() == 3; }, true, {"Gradient"}},
        {"gradient colour without gradient", [](auto& b) { b.SetGradientColor(0x123456); },
         [](auto& b) { return b.GradientColor() == 0x123456; }, false, {"cGradient"}},
        {"fore colour", [](auto& b) { b.SetForeColor(0x0000FF); },
         [](auto& b) { return b.ForeColor() == 0x0000FF && b.HoverForeColor() == 0x0000FF; }, true,
         {"cFHover", "cFore"}},
        {"same fore colour", [](auto& b) { b.SetForeColor(kSystemButtonText); },
         [](auto& b) { return b.ForeColor() == kSystemButtonText; }, false, {}},
        {"back colour", [](auto& b) { b.SetBackColor(0x00FF00); },
         [](auto& b) { return b.BackColor() == 0x00FF00 && b.HoverBackColor() == 0x00FF00; }, true,
         {"cBHover", "cBack"}},
        {"hover fore colour", [](auto& b) { b.SetHoverForeColor(0x0000FF); },
         [](auto& b) { return b.HoverForeColor() == 0x0000FF; }, false, {"cFHover"}},
        {"hover back colour", [](auto& b) { b.SetHoverBackColor(0x00FF00); },
         [](auto& b) { return b.HoverBackColor() == 0x00FF00; }, false, {"cBHover"}},
        {"hover locks", [](auto& b) { b.SetHoverColorLocks(3); },
         [](auto& b) { return b.HoverColorLocks() == 3; }, false, {"LockHover"}},
        {"focus rectangle", [](auto& b) { b.SetShowFocusRect(false); },
         [](auto& b) { return !b.ShowFocusRect(); }, true, {"Focus"}},
        {"font style", [](auto& b) { b.SetFontStyle(2); }, [](auto& b) { return b.FontStyle() == 2; },
         true, {"Font"}},
        {"disabled", [](auto& b) { b.setEnabled(false); }, [](auto& b) { return !b.isEnabled(); },
         true, {"Enabled"}},
    };
    // A fresh button for each case keeps one case's colours, locks or caption from changing the
    // next case's result.
    for (const Case& c : cases) {
        auto button = NewButton();
        c.prepare(*button);
        std::vector<std::string> marks;
        QObject::connect(button.get(), &lvButtons_H::PropertyChanged,
                         [&marks](const QString& key) { marks.push_back(key.toStdString()); });
        // Faces are drawn while the button is built and sized, so the count is compared with its
        // value just before the setter rather than with zero.
        const int before = button->FacesDrawn();
        c.set(*button);
        EXPECT_TRUE(c.holds(*button)) << c.name;
        // Only whether the count rose is checked, so a setter that draws twice still matches
        // redraws = true.
        EXPECT_EQ(button->FacesDrawn() > before, c.redraws) << c.name;
        EXPECT_EQ(marks, c.marks) << c.name;
    }
}

// The lock value is a pair of flags: 1 once the hover back colour is set by hand to something
// other than the back colour, 2 for the hover fore colour, 3 for both.
TEST_F(ButtonPropertiesTest, HoverColoursFollowTheirBaseUntilSetByHand) {
    auto button = NewButton();
    button->SetBackColor(0x101010);
    // Setting the hover colour to the value it already follows does not count as setting it by
    // hand, so the lock stays 0.
    button->SetHoverBackColor(0x101010);  // equal to the back colour: still locked
    EXPECT_EQ(button->HoverColorLocks(), 0);
    button->SetHoverBackColor(0x202020);
    EXPECT_EQ(button->HoverColorLocks(), 1);
    button->SetHoverForeColor(0x303030);
    EXPECT_EQ(button->HoverColorLocks(), 3);

    struct Case {
        int locks;
        bool back, fore;  // which one is set by hand
        int after;
    };
    // Setting one hover colour adds its flag to the locks already given: 0 plus fore gives 2, 1
    // plus fore gives 3, 2 plus back gives 3, and 0 plus back gives 1.
    for (const Case& c : {Case{0, false, true, 2}, Case{1, false, true, 3}, Case{2, true, false, 3},
                          Case{0, true, false, 1}}) {
        auto b = NewButton();
        b->SetHoverColorLocks(c.locks);
        if (c.back) {
            b->SetHoverBackColor(0x445566);
        }
        if (c.fore) {
            b->SetHoverForeColor(0x445566);
        }
        EXPECT_EQ(b->HoverColorLocks(), c.after) << c.locks;
    }

    // Locked, the hover back colour follows the gradient colour while a gradient is drawn.
    auto gradient = NewButton();
    // With no locks, the hover back colour tracks the gradient colour while gradient mode 3 is on
    // and returns to the back colour when the mode goes back to 0; the hover fore colour keeps
    // following the fore colour throughout.
    gradient->SetBackColor(0x111111);
    gradient->SetGradientMode(3);
    gradient->SetGradientColor(0x222222);
    EXPECT_EQ(gradient->HoverBackColor(), 0x222222);
    gradient->SetGradientMode(0);
    EXPECT_EQ(gradient->HoverBackColor(), 0x111111);
    gradient->SetForeColor(0x0000AA);
    EXPECT_EQ(gradient->HoverForeColor(), 0x0000AA);
}

// Picture alignment 4 places the picture above the caption, which forces the caption to the centre
// (2) and makes later requests for alignment 0 fail. Removing the picture lifts the restriction,
// so alignment 0 is accepted again.
TEST_F(ButtonPropertiesTest, CaptionAlignmentAndPictureRefusals) {
    auto button = NewButton();
    button->SetPicture(ButtonPicture::Bitmap(Square(16, qRgb(255, 0, 255))));
    button->SetCaptionAlign(0);
    button->SetPictureAlign(4);  // above the caption: the caption is centred
    EXPECT_EQ(button->CaptionAlign(), 2);
    button->SetCaptionAlign(0);
    EXPECT_EQ(button->CaptionAlign(), 2);
    button->SetPicture(std::nullopt);  // no picture, no area: any alignment
    button->SetCaptionAlign(0);
    EXPECT_EQ(button->CaptionAlign(), 0);

    // Picture shapes need a bitmap and fit it; the size is fixed while the shape holds.
    auto shaped = NewButton();
    // Shape 7 is refused while there is no picture, and shape 8 is refused with an icon; only a
    // bitmap allows them.
    shaped->SetButtonShape(7);
    EXPECT_EQ(shaped->ButtonShape(), 0);
    shaped->SetPicture(ButtonPicture::Icon(Square(16, qRgba(0, 0, 0, 255))));
    shaped->SetButtonShape(8);
    EXPECT_EQ(shaped->ButtonShape(), 0);
    shaped->SetPicture(ButtonPicture::Bitmap(Square(16, qRgb(0, 0, 0))));
    shaped->SetCaptionAlign(0);
    // Taking a picture shape forces picture size 4 and a centred caption, undoing the alignment 0
    // set just before. While the shape holds, other sizes are refused.
    shaped->SetButtonShape(7);
    EXPECT_EQ(shaped->ButtonShape(), 7);
    EXPECT_EQ(shaped->PictureSize(), 4);
    EXPECT_EQ(shaped->CaptionAlign(), 2);
    shaped->SetPictureSize(1);
    EXPECT_EQ(shaped->PictureSize(), 4);
    // Swapping the bitmap for an icon, or removing the picture, drops a picture shape back to 0.
    shaped->SetPicture(ButtonPicture::Icon(Square(16, qRgba(0, 0, 0, 255))));
    EXPECT_EQ(shaped->ButtonShape(), 0);
    shaped->SetPicture(ButtonPicture::Bitmap(Square(16, qRgb(0, 0, 0))));
    shaped->SetButtonShape(8);
    shaped->SetPicture(std::nullopt);
    EXPECT_EQ(shaped->ButtonShape(), 0);
}

TEST_F(ButtonPropertiesTest, FontStyleAndAccessKeys) {
    auto button = NewButton();
    // The font style is a set of flags: 14 turns on bold, italic and underline, and 1 leaves the
    // font not bold.
    button->SetFontStyle(1);
    EXPECT_FALSE(button->font().bold());
    button->SetFontStyle(14);
    EXPECT_TRUE(button->font().bold());
    EXPECT_TRUE(button->font().italic());
    EXPECT_TRUE(button->font().underline());
    QFont bold = button->font();
    bold.setItalic(false);
    bold.setUnderline(false);
    button->setFont(bold);
    // FontStyle is read back from the widget's current font, so a font set directly through
    // setFont with only bold on reads as 2.
    EXPECT_EQ(button->FontStyle(), 2);

    // The access key is the character after a single ampersand; a doubled "&&" is a literal
    // ampersand and leaves the previous key in place, and a trailing ampersand has nothing after
    // it, so the key becomes empty.
    button->SetCaption(QStringLiteral("E&xit"));
    EXPECT_EQ(button->AccessKey(), "x");
    button->SetCaption(QStringLiteral("Fish && Chips"));
    EXPECT_EQ(button->AccessKey(), "x");  // no single ampersand: the key stays
    button->SetCaption(QStringLiteral("Save&"));
    EXPECT_EQ(button->AccessKey(), "");
}

// Every size reads back as set, through the saved size code (value + 2) x 8: the getter is
// the setter's inverse, code / 8 - 2 (a stored 40 is size 3, stretched).
TEST_F(ButtonPropertiesTest, EveryPictureSizeReadsBackThroughItsStoredCode) {
    // Sizes 0 to 4 are stored as 16, 24, 32, 40 and 48, and a second button reads the stored bag
    // back.
    for (int size = 0; size <= 4; ++size) {
        SCOPED_TRACE(size);
        auto button = NewButton();
        button->SetPictureSize(size);
        EXPECT_EQ(button->PictureSize(), size);
        ButtonPropertyBag bag;
        button->WriteProperties(bag);
        EXPECT_EQ(bag.Read(QStringLiteral("ImgSize"), 16).toInt(), (size + 2) * 8);
        auto copy = NewButton(QStringLiteral("Other"));
        copy->ReadProperties(bag);
        EXPECT_EQ(copy->PictureSize(), size);
    }
}

// While drawing is delayed, setters that would each draw (style, caption, back colour) draw
// nothing. Ending the delay draws exactly one face, and Refresh draws one more.
TEST_F(ButtonPropertiesTest, DelayedDrawingDrawsOnceAtTheEnd) {
    auto button = NewButton();
    const int before = button->FacesDrawn();
    button->DelayDrawing(true);
    button->SetButtonStyle(2);
    button->SetCaption(QStringLiteral("Later"));
    button->SetBackColor(0x00FF00);
    EXPECT_EQ(button->FacesDrawn(), before);
    button->DelayDrawing(false);
    EXPECT_EQ(button->FacesDrawn(), before + 1);
    button->Refresh();
    EXPECT_EQ(button->FacesDrawn(), before + 2);
}

// Nearly every property is set away from its default, written to a bag, and read into a second
// button, which must end up with the same values.
TEST_F(ButtonPropertiesTest, SavedPropertiesReadBack) {
    auto button = NewButton();
    button->SetButtonStyle(2);
    button->SetCaption(QStringLiteral("&Open"));
    button->SetCaptionAlign(0);
    button->SetCaptionStyle(1);
    button->SetMode(1);
    button->SetValue(true);
    button->SetCustomClick(3);
    button->SetPicture(ButtonPicture::Bitmap(Square(8, qRgb(255, 0, 0))));
    button->SetPictureAlign(2);
    button->SetPictureSize(3);
    button->SetBackColor(0x112233);
    button->SetGradientMode(2);
    button->SetGradientColor(0x445566);
    button->SetHoverForeColor(0x0000FF);
    button->SetFontStyle(4);
    button->setEnabled(false);

    ButtonPropertyBag bag;
    button->WriteProperties(bag);
    // Picture size 3 is stored as (3 + 2) x 8 = 40.
    EXPECT_EQ(bag.Read(QStringLiteral("ImgSize"), 0).toInt(), 40);
    // Passes unless CapAlign is stored with the centred value 2; here the alignment is 0, and
    // picture alignment 2 does not force it back to the centre.
    EXPECT_FALSE(bag.Contains(QStringLiteral("CapAlign")) &&
                 bag.Read(QStringLiteral("CapAlign"), 2).toInt() == 2);
    EXPECT_TRUE(bag.Contains(QStringLiteral("cBHover")));  // written as "cBhover"

    auto copy = NewButton(QStringLiteral("Other"));
    copy->ReadProperties(bag);
    EXPECT_EQ(copy->Caption(), "&Open");
    EXPECT_EQ(copy->AccessKey(), "O");
    EXPECT_EQ(copy->ButtonStyle(), 2);
    EXPECT_EQ(copy->CaptionAlign(), 0);
    EXPECT_EQ(copy->CaptionStyle(), 1);
    EXPECT_EQ(copy->Mode(), 1);
    EXPECT_TRUE(copy->Value());
    EXPECT_EQ(copy->CustomClick(), 3);
    // ASSERT ends the test when the copy has no picture, so the next line never reads through an
    // empty picture.
    ASSERT_TRUE(copy->Picture());
    EXPECT_EQ(copy->Picture()->image, Square(8, qRgb(255, 0, 0)));
    EXPECT_EQ(copy->PictureAlign(), 2);
    EXPECT_EQ(copy->PictureSize(), 3);
    EXPECT_EQ(copy->BackColor(), 0x112233);
    EXPECT_EQ(copy->GradientMode(), 2);
    EXPECT_EQ(copy->GradientColor(), 0x445566);
    EXPECT_EQ(copy->HoverForeColor(), 0x0000FF);
    // The copy's locks and hover back colour are compared with the original's, whatever they came
    // to after the back colour, gradient and hover changes above.
    EXPECT_EQ(copy->HoverColorLocks(), button->HoverColorLocks());
    EXPECT_EQ(copy->HoverBackColor(), button->HoverBackColor());
    EXPECT_TRUE(copy->font().italic());
    EXPECT_FALSE(copy->isEnabled());

    // Values equal to their defaults are not stored; centred captions store no alignment.
    ButtonPropertyBag plain;
    // Even an untouched button writes Mode, Value and cBack, while a centred alignment and the
    // default style are left out.
    NewButton()->WriteProperties(plain);
    EXPECT_FALSE(plain.Contains(QStringLiteral("CapAlign")));
    EXPECT_FALSE(plain.Contains(QStringLiteral("BackStyle")));
    EXPECT_TRUE(plain.Contains(QStringLiteral("Mode")));
    EXPECT_TRUE(plain.Contains(QStringLiteral("Value")));
    EXPECT_TRUE(plain.Contains(QStringLiteral("cBack")));
}

// Each bag puts the button in mode 2, and only the first bag also stores Value. Four buttons on
// the same host read checked, unchecked, checked, unchecked. Reading the second checked button
// clears the first, so only buttons[2] ends checked.
TEST_F(ButtonPropertiesTest, OptionButtonsReadCheckedKeepOnlyTheLastOneRead) {
    ButtonPropertyBag checked;
    checked.Write(QStringLiteral("Mode"), 2, QVariant());
    checked.Write(QStringLiteral("Value"), true, QVariant());
    ButtonPropertyBag unchecked;
    unchecked.Write(QStringLiteral("Mode"), 2, QVariant());
    std::vector<std::unique_ptr<lvButtons_H>> buttons;
    // The buttons are read in this order, and the order matters: the last checked button read is
    // the one that stays checked.
    for (const ButtonPropertyBag* bag : {&checked, &unchecked, &checked, &unchecked}) {
        buttons.push_back(NewButton());
        buttons.back()->ReadProperties(*bag);
    }
    EXPECT_FALSE(buttons[0]->Value());
    EXPECT_FALSE(buttons[1]->Value());
    EXPECT_TRUE(buttons[2]->Value());
    EXPECT_FALSE(buttons[3]->Value());
}

}  // namespace
}  // namespace velundra::ui
