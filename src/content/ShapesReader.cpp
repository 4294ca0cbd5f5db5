/*
 * Reads the ball's pictures, then the default shape that picks one of them by index, and adds that
 * shape to the content's shapes.
 */
#include "content/ShapesReader.h"

#include "common/SaveKeys.h"
#include "content/Content.h"
#include "content/ContentEntry.h"

void ShapesReader::Read(ContentFile& f, Content& c) {
    ContentEntry top(f, &f.root(), {});
    c.playerSprite = top.Shapes("playerSprite");
    if (f.failed()) return;

    ContentEntry d = top.Object("defaultShape");
    const std::string name = d.Name("UnlockName");
    if (!f.failed() && name != SaveKeys::DefaultShape)
        d.Fail("UnlockName", "expected \"Circle\", the shape every player owns");
    // With 5 pictures the index may be 0 to 4, which makes the lookup below valid once nothing has
    // failed.
    const int weight =
        d.Int("itemweight", IntRange::Closed(0, static_cast<long long>(c.playerSprite.size()) - 1));
    d.Done();
    top.Done();
    if (!f.failed())
        c.shapes.push_back(
            Challenge{"", 0, weight, name, c.playerSprite[static_cast<size_t>(weight)]});
}
