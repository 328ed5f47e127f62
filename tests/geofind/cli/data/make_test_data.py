#!/usr/bin/python3
"""Writes the sample town of data/sample in the formats and coordinate
systems the geofind tests read. Run with Debian's python3 (python3-gdal):

    /usr/bin/python3 tests/geofind/cli/data/make_test_data.py

town.gpkg           layers streets, districts, places; no CRS (metres)
town_lv95.shp       the streets in EPSG:2056 (the town moved to Liechtenstein)
town_wgs84.geojson  the streets in EPSG:4326 (longitude, latitude)
districts_wgs84.geojson
                    the districts in EPSG:4326, for a region table in
                    another CRS than the LV95 streets
"""
import csv
import os

from osgeo import ogr, osr

ogr.UseExceptions()
osr.UseExceptions()

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "..", "..", "..", "data", "sample")
# Where the town's (0, 0) lands in EPSG:2056: the valley floor at Schaan.
LV95_ORIGIN = (2757000.0, 1225000.0)


def read_rows(name):
    with open(os.path.join(SAMPLE, name), newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def srs(code):
    s = osr.SpatialReference()
    s.ImportFromEPSG(code)
    s.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    return s


def write_layer(dataset, name, rows, fields, spatial_ref, transform):
    geom_type = ogr.wkbUnknown
    layer = dataset.CreateLayer(name, spatial_ref, geom_type)
    for field, kind in fields:
        layer.CreateField(ogr.FieldDefn(field, kind))
    for row in rows:
        feature = ogr.Feature(layer.GetLayerDefn())
        for field, kind in fields:
            value = row[field]
            feature.SetField(field, int(value) if kind == ogr.OFTInteger else value)
        if row["WKT"]:
            geometry = ogr.CreateGeometryFromWkt(row["WKT"])
            transform(geometry)
            feature.SetGeometry(geometry)
        layer.CreateFeature(feature)


def keep(geometry):
    pass


def to_lv95(geometry):
    for i in range(max(geometry.GetGeometryCount(), 1)):
        part = geometry.GetGeometryRef(i) if geometry.GetGeometryCount() else geometry
        for j in range(part.GetPointCount()):
            x, y = part.GetX(j), part.GetY(j)
            part.SetPoint_2D(j, x + LV95_ORIGIN[0], y + LV95_ORIGIN[1])


LV95_TO_WGS84 = osr.CoordinateTransformation(srs(2056), srs(4326))


def to_wgs84(geometry):
    to_lv95(geometry)
    geometry.Transform(LV95_TO_WGS84)


def create(driver, path):
    if os.path.exists(path):
        ogr.GetDriverByName(driver).DeleteDataSource(path)
    return ogr.GetDriverByName(driver).CreateDataSource(path)


STREET_FIELDS = [("NAME", ogr.OFTString), ("RFROM", ogr.OFTInteger), ("RTO", ogr.OFTInteger),
                 ("LFROM", ogr.OFTInteger), ("LTO", ogr.OFTInteger)]
NAME_FIELD = [("NAME", ogr.OFTString)]


def main():
    streets = read_rows("streets.csv")
    districts = read_rows("districts.csv")
    places = read_rows("places.csv")

    # GeoPackage layers always name a system; a local one says "metres in
    # the plane, nowhere in particular", as the town is.
    plane = osr.SpatialReference()
    plane.SetLocalCS("Sample town")
    plane.SetLinearUnits("metre", 1.0)
    gpkg = create("GPKG", os.path.join(HERE, "town.gpkg"))
    write_layer(gpkg, "streets", streets, STREET_FIELDS, plane, keep)
    write_layer(gpkg, "districts", districts, NAME_FIELD, plane, keep)
    write_layer(gpkg, "places", places, NAME_FIELD, plane, keep)
    gpkg = None

    shp = create("ESRI Shapefile", os.path.join(HERE, "town_lv95.shp"))
    write_layer(shp, "town_lv95", streets, STREET_FIELDS, srs(2056), to_lv95)
    shp = None

    geojson = create("GeoJSON", os.path.join(HERE, "town_wgs84.geojson"))
    write_layer(geojson, "town_wgs84", streets, STREET_FIELDS, srs(4326), to_wgs84)
    geojson = None

    geojson = create("GeoJSON", os.path.join(HERE, "districts_wgs84.geojson"))
    write_layer(geojson, "districts_wgs84", districts, NAME_FIELD, srs(4326), to_wgs84)
    geojson = None


if __name__ == "__main__":
    main()
