#pragma once

#include <string>

class CCoreClassControllerBase;

// Uploads the teacher's operations so that a recorded class can replay them. Only in the tutoring teacher's edition.
namespace Zuz::Server::TeacherOperationRecorderServer {

// Main thread.
void RecordOperation(CCoreClassControllerBase* controller, const std::string& cmd, const std::string& body);
// Appends to a file that the developer has made; the client never creates it.
void WriteJsonRecordToFileForDeveloper(std::string record);

}  // namespace Zuz::Server::TeacherOperationRecorderServer
