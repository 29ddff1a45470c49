#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSlider>
#include <QToolButton>

#include "lite/application/Brisa/interfaces/first_page.h"
#include "lite/application/Brisa/interfaces/login_windows.h"
#include "lite/application/Brisa/util/ui/properties.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/AppStyle/app_style.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/classroom_settings.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/environment_check.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/native_course_list.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/private_message.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/retry_enter_classroom.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/style_gallery.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "tests/support/qt/application.h"

namespace {

using namespace Zuz;
using Look = KestrelTest;

// Collects the toolkit's warnings while it lives.
class Warnings {
 public:
  Warnings()
      : earlier_(
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { texts_ << text; })) {
  }
  ~Warnings() { qInstallMessageHandler(earlier_); }

  static std::string Take() {
    return std::exchange(texts_, {})
        .filter(QRegularExpression("^(?!This plugin does not support)"))
        .join('\n')
        .toStdString();
  }

 private:
  static inline QStringList texts_;
  const QtMessageHandler earlier_;
};

QRgb CentreOf(QWidget& widget, QPoint offset = {}) {
  return widget.window()->grab().toImage().pixel(widget.mapTo(widget.window(), widget.rect().center() + offset)) &
         RGB_MASK;
}

// Under buttons whose overlays are measured.
constexpr QRgb kGrey = 0xC8C8C8;
void PaintGrey(QWidget& window) {
  window.setAutoFillBackground(true);
  QPalette grey = window.palette();
  grey.setColor(QPalette::Window, QColor(kGrey));
  window.setPalette(grey);
}

TEST_F(Look, EveryPictureThatTheLibraryNamesCanBeRead) {
  const QString folder = QString::fromStdString(test_support::SourcePath("lite/application/ZuzDllUniqueBiz/Kestrel"));
  const QRegularExpression picture(R"(:/[\w/.-]+\.(svg|png|gif|ico|jpg)\b)");
  int seen = 0;
  for (QDirIterator files(folder, {"*.cpp", "*.h", "*.qss", "*.ui"}, QDir::Files, QDirIterator::Subdirectories);
       files.hasNext();) {
    const QString text = QString::fromStdString(test_support::ReadFile(files.next().toStdString()));
    if (files.filePath().contains("/Kestrel/tests/")) continue;
    for (auto matches = picture.globalMatch(text); matches.hasNext(); ++seen) {
      const QString path = matches.next().captured();
      EXPECT_FALSE(QImageReader(path).read().isNull())
          << path.toStdString() << " in " << files.fileName().toStdString();
    }
  }
  EXPECT_GT(seen, 80);
}

TEST_F(Look, EveryDescriptionLoadsWithItsControllers) {
  const Warnings warnings;
  for (const char* description :
       {IUIFirstPageWndController::xtml, ":/ForZuz/GolobalControllers/CourseListWnd/courselistwnd.ui",
        IUISimpleNativeCourseListController::xtml, IUIPrivateMessageWndController::xtml,
        IUITarnLoginWndController::xtml, IUIBrambleLoginWndController::xtml, IUIStyleWidgetsWinController::xtml,
        ":/res/ui/courselist/courselistwnd.ui"}) {
    QWidget& window = Load(description);
    QList<QWidget*> hosts = window.findChildren<QWidget*>(QRegularExpression("^CT_"));
    hosts << &window;
    for (const QWidget* host : hosts) {
      EXPECT_TRUE(Core::GetGolobalContext()->FindController(host->objectName().mid(3), {}, true))
          << host->objectName().toStdString();
    }
    window.show();
    test_support::ProcessEvents();
    Screenshot(window, QString("window-") + QFileInfo(description).baseName());
    delete &window;
  }
  EXPECT_EQ(Warnings::Take(), "");
}

// The classroom's own windows, in a teacher's and a student's classroom without a room.
TEST_F(Look, EveryClassroomDescriptionLoadsWithItsControllers) {
  const Warnings warnings;
  const std::pair<CZuzContext::ContextType, std::vector<const char*>> kClassrooms[] = {
      {CZuzContext::kCourse | CZuzContext::kTeacherOrMgr,
       {":/ForZuz/LiveClassRoom/Teacher/TeacherClassRoomWin.ui", IUIBeginClassEnviromnmentCheckController::xtml,
        IUIClassRoomSettingWndController::xtml, IUIRetryEnterClassRoomWndController::xtml}},
      {CZuzContext::kCourse | CZuzContext::kStudent,
       {":/ForZuz/LiveClassRoom/Student/educlassroomforstu.ui", IUIClassRoomSettingWndController::xtml}},
  };
  unsigned termId = service::Directory::kTermId;
  for (const auto& [type, descriptions] : kClassrooms) {
    CZuzContext* classroom = OpenClassRoom(type, termId++)->GetZuzContext();
    for (const char* description : descriptions) {
      QWidget& window = Load(description, classroom->GetContextID());
      QList<QWidget*> hosts = window.findChildren<QWidget*>(QRegularExpression("^CT_"));
      hosts << &window;
      for (const QWidget* host : hosts) {
        // A host is named after its controller's class, and after an underscore the instance, where "ParentName"
        // stands for the name of the host's parent.
        const QString hostName = host->objectName().mid(3).section(' ', 0, 0);
        const QString interfaceName = hostName.section('_', 0, 0);
        QString instance = hostName.section('_', 1);
        if (instance == "ParentName") instance = host->parentWidget()->objectName();
        EXPECT_TRUE(classroom->FindController(interfaceName, instance, true)) << hostName.toStdString();
      }
      window.show();
      test_support::ProcessEvents();
      Screenshot(window, QString("classroom-") + QFileInfo(description).baseName());
      delete &window;
    }
  }
  EXPECT_EQ(Warnings::Take(), "");
}

TEST_F(Look, TheGalleryShowsEachStyleAndComesBackToTheFirst) {
  const Warnings warnings;
  QWidget& gallery = Load(IUIStyleWidgetsWinController::xtml);
  gallery.show();
  auto& styles = Child<QComboBox>(gallery, "SelectStyleComboBox");
  QWidget& contents = Child(gallery, "scrollContents");
  for (const auto& [name, background] : {std::pair{"DarkStyle", 0x111111u},
                                         {"BlueStyle", 0x0C81E3u},
                                         {"NullStyle", 0xFCFCFCu},
                                         {"DefaultStyle", 0xFCFCFCu}}) {
    styles.setCurrentText(name);
    test_support::ProcessEvents();
    Screenshot(gallery, QString("gallery-") + name);
    EXPECT_EQ(CentreOf(contents, {contents.width() / 2 - 10, 0}), background) << name;
    EXPECT_EQ(CentreOf(Child(gallery, "ZuzStdBtn"), {50, 0}), 0x2196F3u) << name;
    EXPECT_EQ(Child(gallery, "ZuzStdBtn").size(), QSize(120, 36)) << name;
  }
  EXPECT_EQ(Warnings::Take(), "");

  EXPECT_EQ(CentreOf(Child(gallery, "lineEdit_error"), {0, -Child(gallery, "lineEdit_error").rect().center().y()}),
            0xFF3D00u);
  Child<QSlider>(gallery, "horizontalSlider").setValue(77);
  EXPECT_EQ(Child<QProgressBar>(gallery, "progressBar").value(), 77);
  Child<QCheckBox>(gallery, "EnableControllersCheckBox").click();
  EXPECT_FALSE(Child(gallery, "ZuzStdBtn").isEnabled());
}

TEST_F(Look, EveryStyleCarriesTheCommonWidgetsLook) {
  QFile common(":/res/qss/common_widgets.qss");
  ASSERT_TRUE(common.open(QIODevice::ReadOnly));
  const QString rules = QString::fromUtf8(common.readAll());
  ASSERT_FALSE(rules.isEmpty());
  EXPECT_TRUE(qApp->styleSheet().contains(rules)) << "the application's sheet";
  for (const Style::ZuzStyleType type : {Style::DarkStyle, Style::BlueStyle}) {
    QWidget window;
    Style::SetupWidgetStyle(&window, type, false);
    EXPECT_TRUE(window.styleSheet().contains(rules)) << type;
  }
}

TEST_F(Look, AToolButtonsOverlayFollowsItsStateAndProperties) {
  QWidget window;
  PaintGrey(window);
  QToolButton button(&window);
  button.resize(40, 40);
  button.setCheckable(true);
  button.setChecked(true);
  window.show();
  EXPECT_EQ(CentreOf(button), kGrey) << "a colour of the widget's own survives the style";

  button.setProperty(QTProperty::PushBackgroundWhenStateOn, true);
  button.setProperty(QTProperty::Color_PushBackgroundWhenStateOn, QColor(Qt::red));
  EXPECT_EQ(CentreOf(button), 0xFF0000u);
  EXPECT_EQ(CentreOf(button, {0, -18}), kGrey);

  button.setEnabled(false);
  button.setProperty(QTProperty::Color_ForgroundColorWhenDisable, QColor(Qt::green));
  EXPECT_EQ(CentreOf(button), 0x00FF00u);
  button.setProperty(QTProperty::NoBlendForgroundWhenDisable, true);
  EXPECT_EQ(CentreOf(button), kGrey);
}

TEST_F(Look, AButtonsOverlayFollowsItsShapeAndHowDarkItsBackgroundIs) {
  QWidget window;
  PaintGrey(window);
  window.resize(200, 100);
  window.show();

  // The on overlay covers a text-under-icon button's whole face only from 100 pixels wide; a narrower one gets it
  // around its icon.
  for (const auto& [width, covered] : {std::pair{100, true}, {99, false}}) {
    QToolButton button(&window);
    button.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button.resize(width, 40);
    button.setCheckable(true);
    button.setChecked(true);
    button.setProperty(QTProperty::PushBackgroundWhenStateOn, true);
    button.setProperty(QTProperty::Color_PushBackgroundWhenStateOn, QColor(Qt::red));
    button.show();
    EXPECT_EQ(CentreOf(button, {4 - button.rect().center().x(), 0}) == 0xFF0000u, covered) << width;
  }
  // A disabled button fades towards black where its colour is dark, towards white where it is light.
  for (const auto& [red, darker] : {std::pair{111, true}, {112, false}}) {
    QToolButton button(&window);
    button.resize(40, 40);
    QPalette own = button.palette();
    own.setColor(button.backgroundRole(), QColor(red, 255, 255));
    button.setPalette(own);
    button.setEnabled(false);
    button.show();
    EXPECT_EQ(qRed(CentreOf(button)) < qRed(kGrey), darker) << red;
  }
}

TEST(IconEffect, TintsOrBrightens) {
  const auto adjusted = [](QRgb pixel, bool selected) {
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, pixel);
    ProcressIconEffectAdjust(image, selected);
    return image.pixel(0, 0);
  };
  EXPECT_EQ(adjusted(0xFF123456, true), qRgb(255, 208, 51));
  EXPECT_EQ(adjusted(0xFFA1A1A1, false), 0xFFFFFFFFu);
  EXPECT_EQ(adjusted(0xFF595959, false), 0xFF000000u);
  for (const QRgb kept : {0xFF5A5A5Au, 0xFFA0A0A0u, 0xFFF0F0F1u, 0x96F0F0F0u}) EXPECT_EQ(adjusted(kept, false), kept);
}

}  // namespace
