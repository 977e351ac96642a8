#pragma once
// The screen tests' counterpart of the damaged folders (damage.h): the dialogs a screen opens on
// such a folder, closed so that the test goes on to check what the folder holds.

#include <QString>
#include <QStringList>

namespace testing_support {

// Closes every modal dialog that opens while it lives, except the ones named in keep: a screen's
// action run on a damaged folder may or may not get as far as its dialog.
class CancelDialogs {
public:
    explicit CancelDialogs(QStringList keep = {});
    ~CancelDialogs();
    int cancelled() const { return count; }

private:
    QStringList keep;
    int count = 0;
    class Poll;
    Poll* poll;
};

}  // namespace testing_support
