#pragma once

#include "app/library/model/favorite_collection.h"
#include "app/library/model/favorite_image.h"
#include "app/library/model/hottest_favorite.h"
#include "app/library/model/recommended_favorite.h"
#include "app/service/request_result.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// The account's favourites and collections, and the two feeds made from everyone's favourites.
QCoro::Task<RequestResult<QList<FavoriteImage>>> fetchFavoriteImages(QString loginName, qint64 ts);
QCoro::Task<RequestResult<QString>> saveFavoriteImage(FavoriteImage favorite);
QCoro::Task<RequestResult<QString>> deleteFavoriteImage(FavoriteImage favorite);
QCoro::Task<RequestResult<QList<FavoriteCollection>>> fetchFavoriteCollections(QString loginName);
QCoro::Task<RequestResult<FavoriteCollection>> saveFavoriteCollection(FavoriteCollection collection);
// The id travels as a header; there is no body.
QCoro::Task<RequestResult<QString>> deleteFavoriteCollection(QString loginName, qint64 id);
QCoro::Task<RequestResult<QList<RecommendedFavorite>>> fetchRecommendedCollections();
QCoro::Task<RequestResult<QList<HottestFavorite>>> fetchHottestFavorites();
