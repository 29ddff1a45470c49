#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QImage;
class CUIClassControllerBase;

// The tags the server defines for the class and those attached to the students asked about, with a round badge
// for each tag. Main thread.
class IStudentTagCoreController {
 public:
  using TagsCallback = std::function<void(std::vector<int>)>;
  using ResultCallback = std::function<void(bool)>;

  // Leaves `desc` untouched for a tag the class does not define.
  virtual void GetStudentTagDesc(uint32_t tagId, QString& desc) = 0;
  // A 20 x 20 badge, borrowed for the controller's life; false for a tag the class does not define.
  virtual bool GetTextureByTagId(uint32_t tagId, QImage** texture) = 0;
  // Asks the server and then calls back with the student's tags as known, also when the request failed, unless
  // `asker` is gone by then.
  virtual void GetStuTagByUin(int64_t student, int aid, CUIClassControllerBase* asker, TagsCallback callback) = 0;
  // Replaces all of the student's tags; the outcome comes through the callback unless `asker` is gone by then.
  virtual bool SetStuTagByUin(int64_t student, int aid, std::vector<int> tags, QPointer<CUIClassControllerBase> asker,
                              ResultCallback callback) = 0;
  // The tags last known for the student, without asking the server; false when none are known.
  virtual bool StudentHasGotTag(int64_t student, std::vector<int>& tags) = 0;

 protected:
  ~IStudentTagCoreController() = default;
};
