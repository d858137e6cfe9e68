/*
 * Loads a picture's properties file and returns the orientation stored in it.
 */
#include "app/storedorientation.h"

#include "library/catalogue/pictureproperties.h"

namespace lumvane {

int StoredOrientation(const QString& picture)
{
    tpictureproperties properties;
    properties.SetPictureFile(picture);
    properties.Load();
    return properties.Orientation();
}

} // namespace lumvane
