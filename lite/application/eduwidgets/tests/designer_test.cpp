/*
 * Checks the widgets as a form designer and a window loader use them: descriptions are loaded into
 * live widgets, class names are resolved by the factory, and the built library is opened as a
 * plug-in. A small loader does the work in the order that the widgets need: build the tree, hand
 * out the factories, then call onLoaded. It also serves as both factories, with labels as content.
 */
#include <QBuffer>
#include <QPluginLoader>
#include <QTranslator>
#include <QUiLoader>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include "lite/application/eduwidgets/WidgetUtils/widget_factory.h"
#include "lite/application/eduwidgets/controller/delegate_widget.h"
#include "lite/application/eduwidgets/controller/web_ctrl_widget.h"
#include "lite/application/eduwidgets/tests/fixture.h"
#include "tests/support/home.h"

namespace {

using DesignerTest = DesktopTest;

// The least that a window loader does.
class Loader final : public QUiLoader, IZuzControllerFactory, IZuzDelegateFactory {
 public:
  std::unique_ptr<QWidget> Load(QString description) {
    QByteArray bytes = description.toUtf8();
    QBuffer buffer(&bytes);
    std::unique_ptr<QWidget> root(load(&buffer));
    if (!root) return nullptr;
    // findChildren() leaves out the root, so it is added at the end. The list is complete before
    // the loop starts, so widgets that the factories add meanwhile are not visited.
    for (QWidget* widget : root->findChildren<QWidget*>() + QWidgetList{root.get()}) {
      if (auto* host = qobject_cast<ZuzControllerWidget*>(widget)) host->setControllerFactory(this);
      if (auto* host = qobject_cast<ZuzDelegateWidget*>(widget)) host->setDelegateCreator(this);
      if (auto* custom = qobject_cast<IZuzCustomUIBase*>(widget)) custom->onLoaded({});
    }
    return root;
  }

 private:
  QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
    QWidget* widget = Huxa::CreateZuzWidgets(className, parent, name);
    // Plain Qt classes such as QDialog are unknown to the widget factory and are left to the base
    // class.
    return widget ? widget : QUiLoader::createWidget(className, parent, name);
  }
  QObject* create(const QString& className, QWidget* parent, QObject*) override {
    // The label shows the name that was asked for, which lets a test see what reached the factory.
    return new QLabel(className, parent);
  }
  QWidget* createByUi(QIODevice* description, QWidget* parent) override { return load(description, parent); }
  QWidget* createByName(const QString& name, QWidget* parent) override { return new QLabel(name, parent); }
};

TEST_F(DesignerTest, ADescriptionYieldsTheFrameAndItsPlaceholders) {
  const auto inner = test_support::Home() / "inner.ui";
  test_support::WriteFile(inner, R"(<ui version="4.0"><widget class="QDialog" name="Inner"/></ui>)");
  const auto root = Loader().Load(QString(R"(<ui version="4.0"><widget class="CZuzRootWindowWidget" name="Room">
    <property name="windowText" stdset="0"><string>教室</string></property>
    <property name="showMaxButton" stdset="0"><bool>false</bool></property>
    <layout class="QHBoxLayout">
      <item><widget class="ZuzControllerWidget" name="Chat">
        <property name="uiClass" stdset="0"><string>IChat</string></property></widget></item>
      <item><widget class="ZuzDelegateWidget" name="ByFile">
        <property name="uri" stdset="0"><string>%1</string></property></widget></item>
      <item><widget class="ZuzDelegateWidget" name="ByName">
        <property name="uiDelegate" stdset="0"><bool>false</bool></property>
        <property name="uri" stdset="0"><string>Members</string></property></widget></item>
      <item><widget class="ZuzDelegateWidget" name="Missing">
        <property name="uri" stdset="0"><string>:/missing.ui</string></property></widget></item>
    </layout></widget></ui>)")
                                      .arg(inner.c_str()));
  auto* frame = qobject_cast<Frame*>(root.get());
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->titleLabel()->text(), "教室");
  EXPECT_TRUE(frame->maxButton()->isHidden());
  auto* chat = frame->findChild<ZuzControllerWidget*>("Chat");
  EXPECT_EQ(chat->findChild<QLabel*>()->text(), "IChat");
  EXPECT_EQ(frame->findChild<QWidget*>("ByName")->findChild<QLabel*>()->text(), "Members");
  // The inner dialog has become an ordinary child: it would be its own window() otherwise.
  EXPECT_EQ(frame->findChild<QDialog*>("Inner")->window(), frame);
  // A description that cannot be loaded leaves its placeholder empty, and the rest of the frame
  // still loads.
  EXPECT_FALSE(frame->findChild<QWidget*>("Missing")->findChild<QWidget*>());

  std::string signalled;
  QObject::connect(chat, &ZuzControllerWidget::firstShow, [&] { signalled += "first "; });
  QObject::connect(chat, &ZuzControllerWidget::afterShow, [&] { signalled += "after"; });
  frame->show();
  frame->hide();
  frame->show();
  // No events have been handled yet, so the second show adds nothing and the later signal is still
  // due.
  EXPECT_EQ(signalled, "first ");
  EXPECT_TRUE(test_support::WaitFor([&] { return signalled == "first after"; }));
  // A border of 2 and a title of 30.
  EXPECT_EQ(chat->y(), 32);
  EXPECT_EQ(Traced("[FAILE]"), 0);
}

// Both names yield null, but only the second is also traced as a fault, hence the count after each
// call.
TEST_F(DesignerTest, OtherClassesAreLeftToTheCaller) {
  EXPECT_FALSE(Huxa::CreateZuzWidgets("ZuzRootWindowWidget", nullptr, "a"));
  EXPECT_EQ(Traced("FaultCheck"), 0);
  EXPECT_FALSE(Huxa::CreateZuzWidgets("ZuzTransparentWindowWidget", nullptr, "a"));
  EXPECT_EQ(Traced("FaultCheck"), 1);
}

TEST_F(DesignerTest, TheWebPlaceholderIsEmptyWithoutAFactory) {
  EXPECT_FALSE(ZuzWebCtrlWidget().webWidget());
  ZuzWebCtrlWidget::SetWebCreateFactory([] { return new QLabel; });
  const ZuzWebCtrlWidget filled;
  // The factory is static, so it is cleared before another test can meet it. The view made earlier
  // stays with its widget.
  ZuzWebCtrlWidget::SetWebCreateFactory({});
  EXPECT_EQ(filled.webWidget()->parent(), &filled);
}

TEST_F(DesignerTest, ThePluginLoaderFindsThreeWidgetsWhoseTemplatesLoad) {
  // The library is expected in a Frameworks directory next to the one that holds the test program.
  QPluginLoader library(QCoreApplication::applicationDirPath() + "/../Frameworks/libHuxa.so");
  const auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(library.instance());
  ASSERT_TRUE(collection) << library.errorString().toStdString();
  QStringList names;
  for (QDesignerCustomWidgetInterface* plugin : collection->customWidgets()) {
    names << plugin->name();
    EXPECT_EQ(plugin->group(), "Zuz Custom Widgets");
    // Compares the real class, which would expose a factory that returns a base class for the
    // name.
    EXPECT_EQ(std::unique_ptr<QWidget>(plugin->createWidget(nullptr))->metaObject()->className(), plugin->name());
    const auto placed = Loader().Load(plugin->domXml());
    ASSERT_TRUE(placed);
    // Only the root window is a dialog and has a size of its own; the placeholders keep the
    // default.
    EXPECT_EQ(placed->size(), placed->inherits("QDialog") ? QSize(700, 500) : QSize(30, 40));
  }
  EXPECT_EQ(names, QStringList({"ZuzControllerWidget", "ZuzDelegateWidget", "CZuzRootWindowWidget"}));
}

TEST_F(DesignerTest, TheBundledPicturesAndTranslationLoad) {
  const QFileInfoList pictures = QDir(":/res/svg").entryInfoList();
  // Pins the number of bundled pictures, so adding or removing one means a change here.
  EXPECT_EQ(pictures.size(), 6);
  for (const QFileInfo& picture : pictures) EXPECT_FALSE(QImage(picture.filePath()).isNull());
  QTranslator translator;
  ASSERT_TRUE(translator.load(":/res/zh_CN.qm"));
  // This context is Qt's own for standard buttons, so the file covers more than the widgets'
  // texts.
  EXPECT_EQ(translator.translate("QPlatformTheme", "Cancel"), "取消");
}

}  // namespace
