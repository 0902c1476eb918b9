#include "store/model/ClipOrdering.h"

#include "store/model/ClipsDB.h"

bool newestFirst(const ClipsDB& a, const ClipsDB& b)
{
    const bool aDated = a.createdDate.isValid();
    const bool bDated = b.createdDate.isValid();
    if (aDated != bDated)
        return aDated;
    if (aDated && a.createdDate != b.createdDate)
        return a.createdDate > b.createdDate;
    return a.id() > b.id();
}

bool oldestFirst(const ClipsDB& a, const ClipsDB& b)
{
    const bool aDated = a.createdDate.isValid();
    const bool bDated = b.createdDate.isValid();
    if (aDated != bDated)
        return aDated;
    if (aDated && a.createdDate != b.createdDate)
        return a.createdDate < b.createdDate;
    return a.id() < b.id();
}
