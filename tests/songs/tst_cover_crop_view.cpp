/*
 * Checks that the crop frame of a cover stays inside the picture whatever the pan and zoom, and
 * that the cropped image holds the framed pixels. The view has a side of 300 and scales the
 * picture to fill it, while cropRect() answers in pixels of the original picture.
 */
#include "app/songs/ui/cover_crop_view.h"

#include <QTest>

class CoverCropViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void framesInsideThePicture_data();
    void framesInsideThePicture();
    void keepsTheFramedPixels();
};

void CoverCropViewTest::framesInsideThePicture_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPointF>("pan");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("wide, centred") << QSize(600, 300) << QPointF() << 1.0 << QRect(150, 0, 300, 300);
    // At scale 1 the centred frame has 150 pixels to its left, so a drag of 400 is cut to 150 and
    // the frame ends at x = 0.
    QTest::newRow("wide, dragged right to the edge")
        << QSize(600, 300) << QPointF(400, 0) << 1.0 << QRect(0, 0, 300, 300);
    QTest::newRow("wide, dragged far left")
        << QSize(600, 300) << QPointF(-400, 0) << 1.0 << QRect(300, 0, 300, 300);
    // Width 100 is scaled by 3 to fill 300, so the frame covers 100 picture pixels. Dragging down
    // stops at the top edge.
    QTest::newRow("tall, small, scaled up")
        << QSize(100, 200) << QPointF(0, 1000) << 1.0 << QRect(0, 0, 100, 100);
    // Filling takes a scale of 1/3; doubled to 2/3, the frame covers 300 / (2/3) = 450 pixels and
    // starts at (900 - 450) / 2 = 225.
    QTest::newRow("square, zoomed in twice")
        << QSize(900, 900) << QPointF() << 2.0 << QRect(225, 225, 450, 450);
    // The scale cannot fall below the one that fills the frame, and at that scale a square leaves
    // no room to pan.
    QTest::newRow("square, zoomed out stays filled")
        << QSize(900, 900) << QPointF(50, 50) << 0.5 << QRect(0, 0, 900, 900);
}

void CoverCropViewTest::framesInsideThePicture()
{
    QFETCH(QSize, picture);
    QFETCH(QPointF, pan);
    QFETCH(double, zoom);
    QFETCH(QRect, expected);
    QImage image(picture, QImage::Format_RGB32);
    image.fill(Qt::white);
    CoverCropView view(image, 300);
    if (zoom != 1.0)
        view.zoomBy(zoom);
    view.panBy(pan);
    QCOMPARE(view.cropRect(), expected);
    QVERIFY(QRect(QPoint(), picture).contains(view.cropRect()));
}

void CoverCropViewTest::keepsTheFramedPixels()
{
    // Left half red, right half blue: dragged fully left, the frame holds only blue.
    QImage image(600, 300, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < 300; ++y)
        for (int x = 300; x < 600; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    CoverCropView view(image, 300);
    view.panBy(QPointF(-1000, 0));
    const QImage cover = view.croppedImage();
    QCOMPARE(cover.size(), QSize(300, 300));
    // The frame now starts at x = 300, the first blue column; one pixel further left would make
    // this corner red.
    QCOMPARE(cover.pixel(0, 0), qRgb(0, 0, 255));
    QCOMPARE(cover.pixel(299, 299), qRgb(0, 0, 255));
}

QTEST_MAIN(CoverCropViewTest)
#include "tst_cover_crop_view.moc"
