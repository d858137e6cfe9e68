/*
 * writeProps and readProps each use a fresh tpictureproperties bound to the picture path;
 * readProps goes through Load, so it sees what Save put on disk rather than any object's memory.
 */
#include "tests/support/properties_files.h"

#include "library/catalogue/pictureproperties.h"

namespace lumvane::test {

void writeProps(const QString& picture, const Props& props)
{
    tpictureproperties p;
    p.SetPictureFile(picture);
    p.SetTitle(props.title);
    p.Description = props.description;
    for (const QString& k : props.keywords)
        p.Keywords.Add(k);
    p.SetOrientation(props.orientation);
    p.Save();
}

Props readProps(const QString& picture)
{
    tpictureproperties p;
    p.SetPictureFile(picture);
    p.Load();
    return Props{p.Title(), p.Description, p.Keywords.Items(), p.Orientation()};
}

} // namespace lumvane::test
