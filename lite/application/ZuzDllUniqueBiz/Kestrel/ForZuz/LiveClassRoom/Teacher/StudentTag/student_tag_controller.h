/*
 * Declares a cache of tag data that answers from two maps: one from tag id to description and
 * badge image, the other from student to tag ids. Reading or changing a student's tags takes a
 * callback along with the controller that asks, and the private reply handlers receive both again
 * together with the reply's code and body.
 */
#pragma once

#include <QImage>
#include <QPointer>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/student_tags.h"

// The class's tag definitions, fetched at every entry into the room, the tags of each student asked about, and a
// badge for every defined tag, drawn once. Main thread.
class CStudentTagCoreController : public CCoreClassControllerBase, public IStudentTagCoreController {
 public:
  void OnInitController() override;

  void GetStudentTagDesc(uint32_t tagId, QString& desc) override;
  bool GetTextureByTagId(uint32_t tagId, QImage** texture) override;
  // The asker is a plain pointer here, but the reply handler holds it as a QPointer, which turns
  // null if the asker is destroyed before the reply.
  void GetStuTagByUin(int64_t student, int aid, CUIClassControllerBase* asker, TagsCallback callback) override;
  bool SetStuTagByUin(int64_t student, int aid, std::vector<int> tags, QPointer<CUIClassControllerBase> asker,
                      ResultCallback callback) override;
  bool StudentHasGotTag(int64_t student, std::vector<int>& tags) override;

  // The badge's side in pixels.
  static constexpr int kBadgeSize = 20;

 private:
  // Owns its image, so the badge is destroyed with the map entry.
  struct Tag {
    QString description;
    std::unique_ptr<QImage> texture;
  };

  void OnFetchStudentTagRsp(int code, const std::string& cmd, const std::string& body);
  void OnFetchSingleStudentTagRsp(int64_t student, const QPointer<CUIClassControllerBase>& asker,
                                  const TagsCallback& callback, int code, const std::string& cmd,
                                  const std::string& body);
  void OnSetStudentTagRsp(const QPointer<CUIClassControllerBase>& asker, const ResultCallback& callback,
                          int64_t student, const std::vector<int>& tags, int code, const std::string& cmd,
                          const std::string& body);
  void SetTagDesc(uint32_t tagId, const QString& description);
  bool CreateTextureByTagId(uint32_t tagId, std::unique_ptr<QImage>& texture);

  std::map<uint32_t, Tag> m_tags;
  // Keyed by student alone; the aid is not part of the key.
  std::map<int64_t, std::vector<int>> m_studentTags;
};
