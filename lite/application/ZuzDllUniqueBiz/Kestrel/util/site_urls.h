/*
 * Puts https and a site's host before a path, which must bring its own leading slash.
 */
#pragma once

#include "lite/application/Brisa/util/core/hosts.h"

namespace Zuz {

inline QString CourseSiteUrl(const QString& path = {}) { return "https://" + Hosts::CourseSite() + path; }
inline QString TutoringSiteUrl(const QString& path) { return "https://" + Hosts::TutoringSite() + path; }

}  // namespace Zuz
