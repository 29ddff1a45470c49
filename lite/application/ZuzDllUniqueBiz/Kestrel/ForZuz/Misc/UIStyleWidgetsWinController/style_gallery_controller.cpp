/*
 * Sets up a sample window for looking at the program's widgets under its different styles. Once
 * the host window exists, the controller looks up its elements by name and connects them: the
 * combo box restyles the whole window, the button pops up a sample menu, the check box enables a
 * group of controls and the slider drives the progress bar. The controller keeps no state of its
 * own; the connections live as long as the widgets they join.
 */
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSlider>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/util/ui/menu_bar.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/AppStyle/app_style.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/style_gallery.h"

using namespace Zuz;

namespace {

constexpr int kSampleItems = 10;

const QMap<QString, Style::ZuzStyleType> kStyles = {
    {"DefaultStyle", Style::DefaultStyle}, {"DarkStyle", Style::DarkStyle}, {"BlueStyle", Style::BlueStyle}};

void ShowSampleMenu(QWidget* button) {
  const QString now = QTime::currentTime().toString();
  QMenu* menu = UIUtil::ZuzWidget::CreateZuzMenu(button, true);
  for (int i = 0; i < kSampleItems; ++i) {
    QAction* item = menu->addAction(now);
    // Items 0 to 4 are checkable and 2 and 3 start checked, so plain, unchecked and checked rows
    // appear together.
    item->setCheckable(i < kSampleItems / 2);
    item->setChecked(i == 2 || i == 3);
  }
  menu->addSeparator();

  QMenu* submenu = UIUtil::ZuzWidget::CreateZuzMenu(menu, true);
  submenu->setTitle("退出账号");
  // An action group is exclusive by default, so checking one entry clears the one before; entry 2
  // starts checked.
  auto* choices = new QActionGroup(submenu);
  for (int i = 0; i < kSampleItems; ++i) {
    QAction* item = choices->addAction(submenu->addAction(now));
    item->setCheckable(true);
    item->setChecked(i == 2);
  }
  menu->addMenu(submenu);
  // popup() returns at once, so the menu has to outlive this function and cannot be a local
  // object.
  menu->popup(button->mapToGlobal({20, 20}));
}

}  // namespace

class CUIStyleWidgetsWinController : public CUIControllerBase, public IUIStyleWidgetsWinController {
 public:
  using CUIControllerBase::CUIControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override {
    QWidget* window = GetHostControl();
    ZUZ_REQUIRE(window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle("Zuz Sys Style Sample");

    if (auto* styles = Element<QComboBox>("SelectStyleComboBox")) {
      // Connected before the items are added: the first item put into an empty box becomes current
      // and signals, which applies DefaultStyle straight away.
      connect(styles, &QComboBox::currentTextChanged, window, [window](const QString& name) {
        // "NullStyle" is not in kStyles, so it falls back to NativeStyle.
        Style::SetupWidgetStyle(window, kStyles.value(name, Style::NativeStyle), true);
      });
      styles->addItems({"DefaultStyle", "DarkStyle", "BlueStyle", "NullStyle"});
    }
    if (auto* button = Element<QAbstractButton>("ShowMenuBtn"))
      connect(button, &QAbstractButton::clicked, button, [button] { ShowSampleMenu(button); });
    if (auto* field = Element<QLineEdit>("lineEdit_error")) {
      field->setProperty("state", "error");
      // Qt does not re-evaluate a style sheet when a dynamic property changes, so the error look
      // needs this push.
      Style::ForceUpdateWidgetStyleSheet(field, false);
    }
    connect(Element<QCheckBox>("EnableControllersCheckBox"), &QCheckBox::toggled, Element<QWidget>("AllCotrolsParent"),
            &QWidget::setEnabled);
    connect(Element<QSlider>("horizontalSlider"), &QSlider::valueChanged, Element<QProgressBar>("progressBar"),
            &QProgressBar::setValue);
  }

 private:
  template <class Widget>
  Widget* Element(const QString& name) const {
    // Starts out null, so a name the lookup does not fill comes back as null.
    QPointer<Widget> element;
    GetElementByNameFromHost(name, element);
    return element;
  }
};

ZUZ_REGISTER_CONTROLLER(CUIStyleWidgetsWinController, IUIStyleWidgetsWinController);
