// AdventureWorks: most of the public sample database of a bicycle maker, SQL
// Server 2008, across its schemas Person, HumanResources, Production,
// Purchasing and Sales. Columns whose names are reserved words in T-SQL got
// plain names (TerritoryGroup, IsPrimary, SchemaName), so that scripts run
// without identifier enclosures.

#include "ExampleBuilder.h"
#include "foundation/Errors.h"

#include <QSet>

namespace {
// Turns a raw string literal into script text. trimmed drops the newline after R"( and the one
// before )", then each remaining LF becomes CRLF, the ending the schema scripts below also use.
// Example: "\nSET X;\nGO\n" becomes "SET X;\r\nGO".
QString Code(const char* Text) {
  QString s = QString::fromUtf8(Text).trimmed();
  s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return s;
}

// The row identifier and change stamp most tables end with.
const QString RG = QStringLiteral(";rowguid UNIQUEIDENTIFIER nn RowGuidCol:1");
// Starts with ';' because the column text handed to Cols ends without a separator. Every Cols
// result ends with this column, whether or not RG is added.
const QString MD = QStringLiteral(
    ";ModifiedDate DATETIME nn =CURRENT_TIMESTAMP # Date and time the row was last updated");

// Example: Cols("ID INT pk") gives "ID INT pk;rowguid UNIQUEIDENTIFIER nn
// RowGuidCol:1;ModifiedDate ...", while Cols("ID INT pk", false) gives "ID INT pk;ModifiedDate
// ...". Tables given a plain string instead of Cols, such as dbo.DatabaseLog and dbo.ErrorLog, get
// neither column.
QString Cols(const char* Text, bool Rowguid = true) {
  return QString::fromUtf8(Text) + (Rowguid ? RG : QString()) + MD;
}

// Firebird 2 takes identifiers of at most 31 characters and conversion keeps
// names as they are, so longer ones are abbreviated here, word by word in this
// order, only as far as needed.
constexpr int MaxNameLength = 31;
// Each pair is whole text and its replacement, applied top to bottom with case-sensitive
// replacement of every occurrence, also inside longer words. Code and Card both become Cd, so two
// different names can end up equal; ShortenNames catches that as a duplicate.
const char* const Abbreviations[][2] = {
    {"BillOfMaterials", "BOM"},
    {"Description", "Desc"},
    {"Culture", "Cult"},
    {"Transaction", "Trans"},
    {"Address", "Addr"},
    {"Product", "Prod"},
    {"BusinessEntity", "BusEnt"},
    {"Department", "Dept"},
    {"Employee", "Emp"},
    {"History", "Hist"},
    {"Purchase", "Purch"},
    {"Header", "Hdr"},
    {"Detail", "Det"},
    {"Subcategory", "Subcat"},
    {"Category", "Cat"},
    {"Province", "Prov"},
    {"Country", "Ctry"},
    {"Region", "Rgn"},
    {"Currency", "Curr"},
    {"Territory", "Terr"},
    {"Special", "Spec"},
    {"Offer", "Off"},
    {"Number", "Num"},
    {"Assembly", "Asm"},
    {"Component", "Comp"},
    {"Reference", "Ref"},
    {"Measure", "Meas"},
    {"Illustration", "Illus"},
    {"Document", "Doc"},
    {"Contact", "Cont"},
    {"Person", "Pers"},
    {"Quantity", "Qty"},
    {"Discount", "Disc"},
    {"Shopping", "Shop"},
    {"Manufacture", "Mfg"},
    {"Reason", "Rsn"},
    {"Location", "Loc"},
    {"Vendor", "Vend"},
    {"Inventory", "Inv"},
    {"Routing", "Rtg"},
    {"Organization", "Org"},
    {"Standard", "Std"},
    {"Commission", "Comm"},
    {"Promotion", "Promo"},
    {"Credit", "Cred"},
    {"Order", "Ord"},
    {"Sales", "Sls"},
    {"Model", "Mdl"},
    {"Photo", "Pho"},
    {"Code", "Cd"},
    {"Date", "Dt"},
    {"Type", "Typ"},
    {"Unit", "U"},
    {"Line", "Ln"},
    {"Rate", "Rt"},
    {"State", "St"},
    {"Method", "Meth"},
    {"Card", "Cd"},
    {"Ship", "Shp"},
    {"Level", "Lvl"},
    {"Start", "Stt"},
};

// The length is checked before each pair, so replacement stops at the first point where the name
// fits. Example: IX_TransactionHistory_RefOrderID_LineID has 39 characters; Transaction to Trans
// gives 33, History to Hist gives 30, and the loop then breaks. If every pair is used and the name
// is still too long, it is returned as it is and the caller must check.
QString Abbreviate(const QString& Name) {
  QString s = Name;
  for (const auto& a : Abbreviations) {
    if (s.size() <= MaxNameLength) break;
    s.replace(QLatin1String(a[0]), QLatin1String(a[1]));
  }
  return s;
}

// Key names PK_table_columns and FK_child_parent_columns lose their columns
// rather than become unreadable.
QString ShortName(const QString& Name) {
  // The whole name is tried first, so a key keeps its column part whenever abbreviation alone is
  // enough.
  const QString s = Abbreviate(Name);
  if (s.size() <= MaxNameLength) return s;
  // The fallback cuts the original, unabbreviated name at its second or third underscore and
  // abbreviates only that. Example:
  // PK_BusinessEntityAddress_BusinessEntityID_AddressID_AddressTypeID has 65 characters and
  // abbreviates only to 39, so the result is PK_BusinessEntityAddress (24). A name with neither
  // prefix comes back still too long.
  if (Name.startsWith(QLatin1String("PK_")))
    return Abbreviate(Name.section(QLatin1Char('_'), 0, 1));
  if (Name.startsWith(QLatin1String("FK_")))
    return Abbreviate(Name.section(QLatin1Char('_'), 0, 2));
  return s;
}

// Every naming failure of this example ends the build through this exception, with the example's
// name in front of the message.
[[noreturn]] void NameFail(const QString& Message) {
  throw EQvError(QStringLiteral("AdventureWorks: ") + Message);
}

// Abbreviates every key, check, trigger and relationship name over the limit
// and fails on any name that still exceeds it or now collides with another.
void ShortenNames(TExampleBuilder& B) {
  // Holds upper-cased names, so names that differ only in letter case count as duplicates. The one
  // set covers table, key, check, trigger, relation and view names together, so a key cannot reuse
  // a table's name either.
  QSet<QString> seen;
  QStringList tooLong;
  // A duplicate fails at once, while over-long names are only collected so that all of them are
  // reported in one message after the walk. Names are claimed after shortening, so a collision
  // created by abbreviation is caught here.
  auto claim = [&seen, &tooLong](const QString& Name) {
    if (Name.size() > MaxNameLength) tooLong << Name;
    if (seen.contains(Name.toUpper())) NameFail(QStringLiteral("name %1 twice").arg(Name));
    seen.insert(Name.toUpper());
  };
  // The walk sees only objects already in the main list, so this must run after every table, key,
  // check, trigger, relation and view has been added.
  TDesignObjectList* list = B.Main()->ObjectList();
  for (int i = 0; i < list->Count(); ++i) {
    TDesignObject* obj = list->Items(i);
    if (auto* t = dynamic_cast<TDbTable*>(obj)) {
      // A table's own name is claimed but never shortened; an over-long table name ends up in
      // tooLong.
      claim(t->TableData()->ObjectName());
      // Indexes and keys, check constraints and triggers are handled alike through their common
      // base TTableCollection; the braced list lets one loop cover all three.
      for (TTableCollection* items :
           {static_cast<TTableCollection*>(t->IndexKeys()),
            static_cast<TTableCollection*>(t->TableData()->CheckConstraints()),
            static_cast<TTableCollection*>(t->TableData()->Triggers())})
        for (int k = 0; k < items->Count(); ++k) {
          TTableObject* item = items->Items(k);
          // Names within the limit keep their masks untouched and are only claimed.
          if (item->Name().size() > MaxNameLength) {
            const QString name = ShortName(item->Name());
            // The short name replaces the mask, and after ParentNameChanged the name read back
            // must equal it exactly; any other result fails with both names in the message.
            item->SetNameMask(name);
            // Called after SetNameMask, so Name() is read back only once the new mask is in place.
            item->ParentNameChanged();
            if (item->Name() != name)
              NameFail(QStringLiteral("%1 became %2").arg(name, item->Name()));
          }
          claim(item->Name());
        }
    } else if (auto* r = dynamic_cast<TDbRelation*>(obj)) {
      // Relations are renamed with SetName rather than a mask, with the same read-back check.
      if (r->Name().size() > MaxNameLength) {
        const QString name = ShortName(r->Name());
        r->SetName(name);
        if (r->Name() != name) NameFail(QStringLiteral("%1 became %2").arg(name, r->Name()));
      }
      claim(r->Name());
    } else if (auto* v = dynamic_cast<TDbView*>(obj)) {
      // Only the text after the last dot is claimed, so a view's schema is ignored: vSalesPerson
      // in two schemas would count as one name claimed twice. A name without a dot is claimed
      // whole.
      claim(v->Name().section(QLatin1Char('.'), -1));
    }
  }
  // Runs only after every object was visited, so one message lists all the names that still need
  // an abbreviation pair.
  if (!tooLong.isEmpty())
    NameFail(QStringLiteral("names longer than %1 characters, add abbreviations: %2")
                 .arg(MaxNameLength)
                 .arg(tooLong.join(QStringLiteral(", "))));
}
} // namespace

// Adds the schemas, domains, tables, keys, checks, relations, triggers, routines and views of the
// example to B in that order. The later calls name their tables by the qualified names given to
// Table, so they come after the tables. The last steps shorten names and then lay out the diagram.
void BuildAdventureWorks(TExampleBuilder& B) {
  TModel* o = B.Options();
  o->FTitle = QStringLiteral("AdventureWorks");
  o->FCopyright = QStringLiteral("Sample schema after the public AdventureWorks database");
  o->FComments = QStringLiteral(
      "People, employees, products, purchasing and sales of a bicycle manufacturer.");
  o->FDefaultSchema = QStringLiteral("dbo");
  o->FDisplayLevel = 2;
  // Set before any key or relation is added, so it is in force for all of them.
  B.FKeyNamesWithColumns = true;
  // The schemas must exist before their tables; dbo always does.
  const char* schemas[] = {"Person", "HumanResources", "Production", "Purchasing", "Sales"};
  // Each CREATE is appended and each DROP prepended, so the begin script creates Person first and
  // Sales last, and the end script drops Sales first and Person last.
  for (const char* name : schemas) {
    // Each statement is followed by its own GO line in CRLF form, matching the text that Code
    // produces.
    o->FBeginScript += QStringLiteral("CREATE SCHEMA %1\r\nGO\r\n").arg(QLatin1String(name));
    o->FEndScriptDrop.prepend(QStringLiteral("DROP SCHEMA %1\r\nGO\r\n").arg(QLatin1String(name)));
  }

  // Qualified as on the source server; a bare "Name" would be PostgreSQL's
  // built-in type of that name.
  B.Domain("dbo.Name", "NVARCHAR", "Length=50", "Names of people, products and places");
  // Column texts refer to these domains as @dbo.Name, @dbo.Flag and so on, so a rename here must
  // be repeated in every such reference, and in the @CurrentFlag dbo.Flag parameter of
  // uspUpdateEmployeeHireInfo.
  B.Domain("dbo.Phone", "NVARCHAR", "Length=25", "Telephone numbers");
  B.Domain("dbo.Flag", "BIT", {}, "Yes or no");
  B.Domain("dbo.NameStyle", "BIT", {}, "0 western order (family name last), 1 eastern order");
  B.Domain("dbo.AccountNumber", "NVARCHAR", "Length=15",
           "Account numbers of vendors and customers");
  B.Domain("dbo.OrderNumber", "NVARCHAR", "Length=25", "Purchase order numbers of customers");

  // ---- dbo
  B.Table("dbo.AWBuildVersion",
          Cols("SystemInformationID TINYINT pk ai; DatabaseVersion NVARCHAR(25) nn;"
               "VersionDate DATETIME nn",
               false),
          "Current version number of the sample database");
  // Plain column text without Cols, so this table has neither rowguid nor ModifiedDate;
  // dbo.AWBuildVersion above passes false and so gets only ModifiedDate.
  B.Table("dbo.DatabaseLog",
          "DatabaseLogID INT pk ai; PostTime DATETIME nn; DatabaseUser NVARCHAR(128) nn;"
          "EventType NVARCHAR(128) nn; SchemaName NVARCHAR(128); ObjectName NVARCHAR(128);"
          "TSQL NVARCHAR(MAX) nn; XmlEvent XML nn",
          "Audit of the data definition statements run against the database");
  // These columns are the ones uspLogError inserts into; ErrorTime and ErrorLogID are left out of
  // that INSERT and come from the default and the identity. A renamed column must be renamed in
  // that procedure too.
  B.Table(
      "dbo.ErrorLog",
      "ErrorLogID INT pk ai; ErrorTime DATETIME nn =CURRENT_TIMESTAMP; UserName NVARCHAR(128) nn;"
      "ErrorNumber INT nn; ErrorSeverity INT; ErrorState INT; ErrorProcedure NVARCHAR(126);"
      "ErrorLine INT; ErrorMessage NVARCHAR(4000) nn",
      "Errors caught by the TRY...CATCH blocks of the routines");

  // ---- Person
  B.Table("Person.BusinessEntity", Cols("BusinessEntityID INT pk ai"),
          "Source of the identifiers of people, stores and vendors");
  // The codes listed after # are the same set that CK_%TABLE_NP%_PersonType accepts; a code added
  // to one must be added to the other.
  B.Table(
      "Person.Person",
      Cols("BusinessEntityID INT pk; PersonType NCHAR(2) nn # SC store contact, IN individual "
           "customer, SP sales person, EM employee, VC vendor contact, GC general contact;"
           "NameStyle @dbo.NameStyle nn; Title NVARCHAR(8); FirstName @dbo.Name nn; MiddleName "
           "@dbo.Name;"
           "LastName @dbo.Name nn; Suffix NVARCHAR(10); EmailPromotion INT nn =0;"
           "AdditionalContactInfo XML; Demographics XML"),
      "Human beings involved with the company: employees, customer contacts and vendor contacts");
  // Cols without false adds rowguid, as for Person.Address and Person.Person, whose
  // AK_%TABLE_NP%_rowguid keys depend on that column existing.
  B.Table("Person.AddressType", Cols("AddressTypeID INT pk ai; Name @dbo.Name nn"),
          "Kinds of addresses such as billing, home or shipping");
  // With false this table has ModifiedDate but no rowguid, so no rowguid key may be declared for
  // it.
  B.Table("Person.ContactType", Cols("ContactTypeID INT pk ai; Name @dbo.Name nn", false),
          "Roles of contact people");
  B.Table("Person.CountryRegion",
          Cols("CountryRegionCode NVARCHAR(3) pk; Name @dbo.Name nn", false),
          "Countries and regions by ISO code");
  // TerritoryID is not null and is the child column of the relation from Sales.SalesTerritory,
  // which reuses the parent's key name.
  B.Table("Person.StateProvince",
          Cols("StateProvinceID INT pk ai; StateProvinceCode NCHAR(3) nn;"
               "CountryRegionCode NVARCHAR(3) nn; IsOnlyStateProvinceFlag @dbo.Flag nn;"
               "Name @dbo.Name nn; TerritoryID INT nn"),
          "States and provinces");
  // The rowguid key and the FullAddress key are both declared with ak below; StateProvinceID also
  // gets its own index.
  B.Table("Person.Address",
          Cols("AddressID INT pk ai; AddressLine1 NVARCHAR(60) nn; AddressLine2 NVARCHAR(60);"
               "City NVARCHAR(30) nn; StateProvinceID INT nn; PostalCode NVARCHAR(15) nn;"
               "SpatialLocation GEOGRAPHY"),
          "Street addresses of customers, employees and vendors");
  // Each of the three key columns is the child column of its own relation, from BusinessEntity,
  // Address and AddressType.
  B.Table("Person.BusinessEntityAddress",
          Cols("BusinessEntityID INT pk; AddressID INT pk; AddressTypeID INT pk"),
          "Links people, stores and vendors to their addresses");
  // PersonID differs from Person's key name BusinessEntityID, so its relation names the child
  // column explicitly.
  B.Table("Person.BusinessEntityContact",
          Cols("BusinessEntityID INT pk; PersonID INT pk; ContactTypeID INT pk"),
          "Contact people of stores and vendors");
  // EmailAddressID is generated but is the second column of the primary key, which is why it also
  // gets the separate uc key further down.
  B.Table("Person.EmailAddress",
          Cols("BusinessEntityID INT pk; EmailAddressID INT pk ai; EmailAddress NVARCHAR(50)"),
          "E-mail addresses of people");
  // The primary key is BusinessEntityID alone, so each person has at most one password row.
  B.Table("Person.Password",
          Cols("BusinessEntityID INT pk; PasswordHash VARCHAR(128) nn # Salted hash;"
               "PasswordSalt VARCHAR(10) nn"),
          "Salted password hashes of web site logins");
  // Like most lookup tables here, passes false and so has no rowguid.
  B.Table("Person.PhoneNumberType", Cols("PhoneNumberTypeID INT pk ai; Name @dbo.Name nn", false),
          "Kinds of phone numbers");
  // PhoneNumber is domain-typed and part of the primary key, so a change to dbo.Phone changes this
  // key too.
  B.Table(
      "Person.PersonPhone",
      Cols("BusinessEntityID INT pk; PhoneNumber @dbo.Phone pk; PhoneNumberTypeID INT pk", false),
      "Phone numbers of people");

  // ---- HumanResources
  B.Table("HumanResources.Department",
          Cols("DepartmentID SMALLINT pk ai; Name @dbo.Name nn; GroupName @dbo.Name nn", false),
          "Departments of the company");
  // StartTime and EndTime together form the AK_%TABLE_NP%_StartTime_EndTime key, so two shifts
  // cannot share both times.
  B.Table(
      "HumanResources.Shift",
      Cols("ShiftID TINYINT pk ai; Name @dbo.Name nn; StartTime TIME nn; EndTime TIME nn", false),
      "Work shifts");
  // The codes after # for MaritalStatus and Gender are the values the CK_%TABLE_NP% checks accept
  // in upper case; OrganizationNode gets its own index below.
  B.Table(
      "HumanResources.Employee",
      Cols("BusinessEntityID INT pk; NationalIDNumber NVARCHAR(15) nn; LoginID NVARCHAR(256) nn;"
           "OrganizationNode HIERARCHYID # Place in the organisation tree;"
           "OrganizationLevel SMALLINT # Depth of OrganizationNode, maintained by the application;"
           "JobTitle NVARCHAR(50) nn; BirthDate DATE nn; MaritalStatus NCHAR(1) nn # M or S;"
           "Gender NCHAR(1) nn # M or F; HireDate DATE nn; SalariedFlag @dbo.Flag nn;"
           "VacationHours SMALLINT nn =0; SickLeaveHours SMALLINT nn =0; CurrentFlag @dbo.Flag nn"),
      "Employee information such as salary, department and title");
  // EndDate may be null for the current department, which its check allows explicitly; all four
  // other columns form the primary key.
  B.Table("HumanResources.EmployeeDepartmentHistory",
          Cols("BusinessEntityID INT pk; DepartmentID SMALLINT pk; ShiftID TINYINT pk;"
               "StartDate DATE pk; EndDate DATE # Empty for the current department",
               false),
          "Departments employees worked in over time");
  // PayFrequency values 1 and 2 are exactly the set CK_%TABLE_NP%_PayFrequency accepts, and Rate
  // is kept between the two quoted bounds of CK_%TABLE_NP%_Rate.
  B.Table("HumanResources.EmployeePayHistory",
          Cols("BusinessEntityID INT pk; RateChangeDate DATETIME pk; Rate MONEY nn # Hourly rate;"
               "PayFrequency TINYINT nn # 1 monthly, 2 biweekly",
               false),
          "Salary history of employees");
  // BusinessEntityID may be null; the relation from HumanResources.Employee uses it as the child
  // column.
  B.Table("HumanResources.JobCandidate",
          Cols("JobCandidateID INT pk ai; BusinessEntityID INT # Set when the candidate was hired;"
               "Resume XML",
               false),
          "Resumes of job applicants");

  // ---- Production
  B.Table("Production.Culture", Cols("CultureID NCHAR(6) pk; Name @dbo.Name nn", false),
          "Languages product descriptions are written in");
  // The three-character code is the parent key of the unit columns of Product, BillOfMaterials and
  // ProductVendor.
  B.Table("Production.UnitMeasure", Cols("UnitMeasureCode NCHAR(3) pk; Name @dbo.Name nn", false),
          "Units of measure");
  // Cols without false, so this table keeps rowguid and ModifiedDate.
  B.Table("Production.ProductCategory", Cols("ProductCategoryID INT pk ai; Name @dbo.Name nn"),
          "High-level product categories");
  // ProductCategoryID is the child column of the relation from ProductCategory, named as the
  // parent's key.
  B.Table("Production.ProductSubcategory",
          Cols("ProductSubcategoryID INT pk ai; ProductCategoryID INT nn; Name @dbo.Name nn"),
          "Product subcategories");
  // Product's ProductModelID refers here, and vProductAndDescription joins this table by the same
  // column.
  B.Table(
      "Production.ProductModel",
      Cols("ProductModelID INT pk ai; Name @dbo.Name nn; CatalogDescription XML; Instructions XML"),
      "Product models");
  // The codes after # for ProductLine, Class and Style match the sets their checks accept, each
  // also allowing null. Size and weight units are two separate relations to UnitMeasure.
  B.Table("Production.Product",
          Cols("ProductID INT pk ai; Name @dbo.Name nn; ProductNumber NVARCHAR(25) nn;"
               "MakeFlag @dbo.Flag nn # Made in house; FinishedGoodsFlag @dbo.Flag nn # Salable;"
               "Color NVARCHAR(15); SafetyStockLevel SMALLINT nn; ReorderPoint SMALLINT nn;"
               "StandardCost MONEY nn; ListPrice MONEY nn; Size NVARCHAR(5);"
               "SizeUnitMeasureCode NCHAR(3); WeightUnitMeasureCode NCHAR(3); Weight DECIMAL(8,2);"
               "DaysToManufacture INT nn; ProductLine NCHAR(2) # R road, M mountain, T touring, "
               "S standard; Class NCHAR(2) # H high, M medium, L low; Style NCHAR(2) # W womens, "
               "M mens, U universal; ProductSubcategoryID INT; ProductModelID INT;"
               "SellStartDate DATETIME nn; SellEndDate DATETIME; DiscontinuedDate DATETIME"),
          "Products sold or used in the manufacturing of sold products");
  // Primary key is ProductID plus StartDate, so one product can have one cost per start date.
  B.Table("Production.ProductCostHistory",
          Cols("ProductID INT pk; StartDate DATETIME pk; EndDate DATETIME; StandardCost MONEY nn",
               false),
          "Changes in the cost of a product over time");
  // ufnGetProductListPrice reads StartDate, EndDate and ListPrice from this table; a null EndDate
  // means the price is still in force.
  B.Table(
      "Production.ProductListPriceHistory",
      Cols("ProductID INT pk; StartDate DATETIME pk; EndDate DATETIME; ListPrice MONEY nn", false),
      "Changes in the list price of a product over time");
  // Description is long free text; the name holds Description, which abbreviation turns into Desc.
  B.Table("Production.ProductDescription",
          Cols("ProductDescriptionID INT pk ai; Description NVARCHAR(400) nn"),
          "Product descriptions in several languages");
  // All three columns form the key, each being the child column of one of three relations.
  B.Table("Production.ProductModelProductDescCulture",
          Cols("ProductModelID INT pk; ProductDescriptionID INT pk; CultureID NCHAR(6) pk", false),
          "Links product models, descriptions and languages");
  // Passes false, so no rowguid column.
  B.Table("Production.Illustration", Cols("IllustrationID INT pk ai; Diagram XML", false),
          "Bicycle assembly diagrams");
  B.Table("Production.ProductModelIllustration",
          Cols("ProductModelID INT pk; IllustrationID INT pk", false),
          "Links product models and illustrations");
  // Photos are stored as VARBINARY(MAX) values in the row.
  B.Table("Production.ProductPhoto",
          Cols("ProductPhotoID INT pk ai; ThumbNailPhoto VARBINARY(MAX);"
               "ThumbnailPhotoFileName NVARCHAR(50); LargePhoto VARBINARY(MAX);"
               "LargePhotoFileName NVARCHAR(50)",
               false),
          "Product images");
  // IsPrimary is a flag per product and photo pair; nothing in the key limits a product to one
  // primary photo.
  B.Table(
      "Production.ProductProductPhoto",
      Cols(
          "ProductID INT pk; ProductPhotoID INT pk; IsPrimary @dbo.Flag nn # The photo shown first",
          false),
      "Links products and photos");
  // Rating is kept between 1 and 5 by its check; ReviewDate defaults to the current time.
  B.Table(
      "Production.ProductReview",
      Cols("ProductReviewID INT pk ai; ProductID INT nn; ReviewerName @dbo.Name nn;"
           "ReviewDate DATETIME nn =CURRENT_TIMESTAMP; EmailAddress NVARCHAR(50) nn; Rating INT nn;"
           "Comments NVARCHAR(3850)",
           false),
      "Customer reviews of products");
  // Defaults are written with two decimals like the other money and decimal defaults.
  B.Table("Production.Location",
          Cols("LocationID SMALLINT pk ai; Name @dbo.Name nn; CostRate SMALLMONEY nn =0.00;"
               "Availability DECIMAL(8,2) nn =0.00 # Work capacity in hours",
               false),
          "Inventory and manufacturing locations");
  // ufnGetStock sums Quantity from this table per product at one location; Bin is kept between 0
  // and 100 by its check.
  B.Table("Production.ProductInventory",
          Cols("ProductID INT pk; LocationID SMALLINT pk; Shelf NVARCHAR(10) nn; Bin TINYINT nn;"
               "Quantity SMALLINT nn =0"),
          "Product inventory per location");
  // The primary key is the HIERARCHYID DocumentNode, which ProductDocument refers to; Owner is
  // tied to HumanResources.Employee by its own relation. Cols without false also adds rowguid,
  // used by AK_%TABLE_NP%_rowguid.
  B.Table("Production.Document",
          Cols("DocumentNode HIERARCHYID pk; DocumentLevel SMALLINT # Depth of DocumentNode, "
               "maintained by the application; Title NVARCHAR(50) nn; Owner INT nn;"
               "FolderFlag BIT nn; FileName NVARCHAR(400) nn; FileExtension NVARCHAR(8) nn;"
               "Revision NCHAR(5) nn; ChangeNumber INT nn =0; Status TINYINT nn # 1 pending, 2 "
               "approved, 3 obsolete; DocumentSummary NVARCHAR(MAX); Document VARBINARY(MAX)"),
          "Product maintenance documents");
  // Both key columns are child columns of relations from Product and Document.
  B.Table("Production.ProductDocument",
          Cols("ProductID INT pk; DocumentNode HIERARCHYID pk", false),
          "Links products and documents");
  // Passes false, so no rowguid.
  B.Table("Production.ScrapReason", Cols("ScrapReasonID SMALLINT pk ai; Name @dbo.Name nn", false),
          "Reasons why products failed inspection");
  // StockedQty is computed, for example OrderQty 10 with ScrappedQty 2 gives 8. The insert trigger
  // of this table copies OrderQty into TransactionHistory.
  B.Table("Production.WorkOrder",
          Cols("WorkOrderID INT pk ai; ProductID INT nn; OrderQty INT nn;"
               "ScrappedQty SMALLINT nn;"
               "StockedQty COMPUTED_COLUMN Statement:COALESCE(OrderQty-ScrappedQty,0);"
               "StartDate DATETIME nn; EndDate DATETIME;"
               "DueDate DATETIME nn; ScrapReasonID SMALLINT",
               false),
          "Manufacturing work orders");
  // The three-column primary key keeps one row per operation step of a work order.
  B.Table(
      "Production.WorkOrderRouting",
      Cols("WorkOrderID INT pk; ProductID INT pk; OperationSequence SMALLINT pk;"
           "LocationID SMALLINT nn; ScheduledStartDate DATETIME nn; ScheduledEndDate DATETIME nn;"
           "ActualStartDate DATETIME; ActualEndDate DATETIME; ActualResourceHrs DECIMAL(9,4);"
           "PlannedCost MONEY nn; ActualCost MONEY",
           false),
      "Manufacturing steps of work orders");
  // A null ProductAssemblyID marks a top-level row, which CK_%TABLE_NP%_BOMLevel ties to BOMLevel
  // 0 and PerAssemblyQty 1.00. Two separate relations from Product fill ProductAssemblyID and
  // ComponentID.
  B.Table(
      "Production.BillOfMaterials",
      Cols(
          "BillOfMaterialsID INT pk ai; ProductAssemblyID INT # Parent product;"
          "ComponentID INT nn; StartDate DATETIME nn =CURRENT_TIMESTAMP; EndDate DATETIME;"
          "UnitMeasureCode NCHAR(3) nn; BOMLevel SMALLINT nn; PerAssemblyQty DECIMAL(8,2) nn =1.00",
          false),
      "Components of manufactured products");
  // The W, S and P codes after # are the set its check accepts; the purchase and work order
  // triggers insert P and W rows. ReferenceOrderLineID defaults to 0, which the work order trigger
  // relies on by leaving that column out.
  B.Table("Production.TransactionHistory",
          Cols("TransactionID INT pk ai IdentitySeed:100000; ProductID INT nn;"
               "ReferenceOrderID INT nn; ReferenceOrderLineID INT nn =0;"
               "TransactionDate DATETIME nn =CURRENT_TIMESTAMP; TransactionType NCHAR(1) nn # W "
               "work order, "
               "S sales order, P purchase order; Quantity INT nn; ActualCost MONEY nn",
               false),
          "Purchase, sales and work order transactions of the current year");
  // Same columns as TransactionHistory, but TransactionID has no ai, so rows copied in keep the
  // identifier they already had.
  B.Table("Production.TransactionHistoryArchive",
          Cols("TransactionID INT pk; ProductID INT nn; ReferenceOrderID INT nn;"
               "ReferenceOrderLineID INT nn =0; TransactionDate DATETIME nn =CURRENT_TIMESTAMP;"
               "TransactionType NCHAR(1) nn; Quantity INT nn; ActualCost MONEY nn",
               false),
          "Transactions of earlier years");

  // ---- Purchasing
  B.Table(
      "Purchasing.ShipMethod",
      Cols("ShipMethodID INT pk ai; Name @dbo.Name nn; ShipBase MONEY nn =0.00; ShipRate MONEY nn "
           "=0.00"),
      "Shipping companies");
  // CreditRating is kept between 1 and 5 by its check; AccountNumber uses the domain and gets its
  // own AK key.
  B.Table("Purchasing.Vendor",
          Cols("BusinessEntityID INT pk; AccountNumber @dbo.AccountNumber nn; Name @dbo.Name nn;"
               "CreditRating TINYINT nn # 1 superior to 5 below average;"
               "PreferredVendorStatus @dbo.Flag nn; ActiveFlag @dbo.Flag nn;"
               "PurchasingWebServiceURL NVARCHAR(1024)",
               false),
          "Companies products are bought from");
  // Both key columns come from relations, one to Product and one to Vendor; UnitMeasureCode is a
  // third relation.
  B.Table(
      "Purchasing.ProductVendor",
      Cols("ProductID INT pk; BusinessEntityID INT pk; AverageLeadTime INT nn # Days;"
           "StandardPrice MONEY nn; LastReceiptCost MONEY; LastReceiptDate DATETIME;"
           "MinOrderQty INT nn; MaxOrderQty INT nn; OnOrderQty INT; UnitMeasureCode NCHAR(3) nn",
           false),
      "Products and the vendors that supply them");
  // TotalDue is computed and persisted, unlike TotalDue of Sales.SalesOrderHeader. Example:
  // SubTotal 100.00, TaxAmt 8.00 and Freight 2.50 give 110.50. SubTotal starts at 0.00 and is
  // refreshed by the insert trigger of PurchaseOrderDetail.
  B.Table(
      "Purchasing.PurchaseOrderHeader",
      Cols("PurchaseOrderID INT pk ai; RevisionNumber TINYINT nn =0; Status TINYINT nn =1 # 1 "
           "pending, 2 approved, 3 rejected, 4 complete; EmployeeID INT nn; VendorID INT nn;"
           "ShipMethodID INT nn; OrderDate DATETIME nn =CURRENT_TIMESTAMP; ShipDate DATETIME;"
           "SubTotal MONEY nn =0.00; TaxAmt MONEY nn =0.00; Freight MONEY nn =0.00;"
           "TotalDue COMPUTED_COLUMN Statement:COALESCE((SubTotal+TaxAmt)+Freight,0) Persisted:1",
           false),
      "Purchase orders");
  // LineTotal is what the insert trigger sums into the header SubTotal; for example 3 units at
  // 4.00 give 12.00. StockedQty is ReceivedQty minus RejectedQty, 3.00 minus 1.00 gives 2.00.
  // PurchaseOrderDetailID is generated but second in the key, hence its uc key.
  B.Table("Purchasing.PurchaseOrderDetail",
          Cols("PurchaseOrderID INT pk; PurchaseOrderDetailID INT pk ai; DueDate DATETIME nn;"
               "OrderQty SMALLINT nn; ProductID INT nn; UnitPrice MONEY nn;"
               "LineTotal COMPUTED_COLUMN Statement:COALESCE(OrderQty*UnitPrice,0.00);"
               "ReceivedQty DECIMAL(8,2) nn; RejectedQty DECIMAL(8,2) nn;"
               "StockedQty COMPUTED_COLUMN Statement:COALESCE(ReceivedQty-RejectedQty,0.00)",
               false),
          "Products ordered in purchase orders");

  // ---- Sales
  B.Table("Sales.Currency", Cols("CurrencyCode NCHAR(3) pk; Name @dbo.Name nn", false),
          "Currencies by ISO code");
  // Both columns are the key and each is the child column of its own relation.
  B.Table("Sales.CountryRegionCurrency",
          Cols("CountryRegionCode NVARCHAR(3) pk; CurrencyCode NCHAR(3) pk", false),
          "Currencies used in countries and regions");
  // FromCurrencyCode and ToCurrencyCode both refer to Sales.Currency, so the two relations name
  // their child columns.
  B.Table(
      "Sales.CurrencyRate",
      Cols("CurrencyRateID INT pk ai; CurrencyRateDate DATETIME nn; FromCurrencyCode NCHAR(3) nn;"
           "ToCurrencyCode NCHAR(3) nn; AverageRate MONEY nn; EndOfDayRate MONEY nn",
           false),
      "Exchange rates");
  // CardNumber gets an AK key and ExpMonth a 1 to 12 check.
  B.Table("Sales.CreditCard",
          Cols("CreditCardID INT pk ai; CardType NVARCHAR(50) nn; CardNumber NVARCHAR(25) nn;"
               "ExpMonth TINYINT nn; ExpYear SMALLINT nn",
               false),
          "Credit cards of customers");
  // Both key columns come from relations to Person.Person and Sales.CreditCard.
  B.Table("Sales.PersonCreditCard", Cols("BusinessEntityID INT pk; CreditCardID INT pk", false),
          "Links people and their credit cards");
  // Parent of Person.StateProvince, Sales.SalesPerson, Sales.Customer, Sales.SalesOrderHeader and
  // SalesTerritoryHistory through TerritoryID.
  B.Table("Sales.SalesTerritory",
          Cols("TerritoryID INT pk ai; Name @dbo.Name nn; CountryRegionCode NVARCHAR(3) nn;"
               "TerritoryGroup NVARCHAR(50) nn # Geographic area; SalesYTD MONEY nn =0.00;"
               "SalesLastYear MONEY nn =0.00; CostYTD MONEY nn =0.00; CostLastYear MONEY nn =0.00"),
          "Sales territories");
  // The key is BusinessEntityID from Employee, so tables that hold a salesperson in a column named
  // SalesPersonID name that column in their relation.
  B.Table("Sales.SalesPerson",
          Cols("BusinessEntityID INT pk; TerritoryID INT; SalesQuota MONEY; Bonus MONEY nn =0.00;"
               "CommissionPct SMALLMONEY nn =0.00; SalesYTD MONEY nn =0.00;"
               "SalesLastYear MONEY nn =0.00"),
          "Current sales information of sales representatives");
  // Keyed by salesperson and quota date, with one quota per date.
  B.Table("Sales.SalesPersonQuotaHistory",
          Cols("BusinessEntityID INT pk; QuotaDate DATETIME pk; SalesQuota MONEY nn"),
          "Sales quotas of sales people over time");
  // StartDate is part of the key, so a salesperson can return to a territory with a new start
  // date.
  B.Table(
      "Sales.SalesTerritoryHistory",
      Cols("BusinessEntityID INT pk; TerritoryID INT pk; StartDate DATETIME pk; EndDate DATETIME"),
      "Territories sales people worked in over time");
  // SalesPersonID may be null and has its own index and relation to SalesPerson.
  B.Table("Sales.Store",
          Cols("BusinessEntityID INT pk; Name @dbo.Name nn; SalesPersonID INT; Demographics XML"),
          "Customers that are retail stores");
  // PersonID and StoreID may both be null; vIndividualCustomer treats rows with a null StoreID as
  // individual customers.
  B.Table("Sales.Customer",
          Cols("CustomerID INT pk ai; PersonID INT; StoreID INT; TerritoryID INT;"
               "AccountNumber VARCHAR(10) # AW plus the zero-padded CustomerID, maintained by "
               "the application"),
          "Current customer information");
  // Passes false, so no rowguid.
  B.Table("Sales.SalesReason",
          Cols("SalesReasonID INT pk ai; Name @dbo.Name nn; ReasonType @dbo.Name nn", false),
          "Reasons customers give for buying");
  // TaxType codes after # are the range its check accepts, and StateProvinceID with TaxType form
  // an AK key.
  B.Table("Sales.SalesTaxRate",
          Cols("SalesTaxRateID INT pk ai; StateProvinceID INT nn; TaxType TINYINT nn # 1 retail, 2 "
               "wholesale, 3 all; TaxRate SMALLMONEY nn =0.00; Name @dbo.Name nn"),
          "Tax rates of states and provinces");
  // Quantity defaults to 1, the smallest value its check allows.
  B.Table("Sales.ShoppingCartItem",
          Cols("ShoppingCartItemID INT pk ai; ShoppingCartID NVARCHAR(50) nn; Quantity INT nn =1;"
               "ProductID INT nn; DateCreated DATETIME nn =CURRENT_TIMESTAMP",
               false),
          "Products in the shopping carts of web customers");
  // EndDate is not null, so its check compares dates without a null branch.
  B.Table(
      "Sales.SpecialOffer",
      Cols(
          "SpecialOfferID INT pk ai; Description NVARCHAR(255) nn; DiscountPct SMALLMONEY nn =0.00;"
          "Type NVARCHAR(50) nn; Category NVARCHAR(50) nn; StartDate DATETIME nn;"
          "EndDate DATETIME nn; MinQty INT nn =0; MaxQty INT"),
      "Sale discounts");
  // Its two-column key is referred to as a whole by SalesOrderDetail through SpecialOfferID and
  // ProductID.
  B.Table("Sales.SpecialOfferProduct", Cols("SpecialOfferID INT pk; ProductID INT pk"),
          "Products a discount applies to");
  // RevisionNumber starts at 0 and is raised by the update trigger; SubTotal is kept by the
  // trigger on SalesOrderDetail, and TotalDue is computed from it without being persisted.
  B.Table(
      "Sales.SalesOrderHeader",
      Cols("SalesOrderID INT pk ai; RevisionNumber TINYINT nn =0; OrderDate DATETIME nn "
           "=CURRENT_TIMESTAMP;"
           "DueDate DATETIME nn; ShipDate DATETIME; Status TINYINT nn =1 # 1 in process, 2 "
           "approved, 3 backordered, 4 rejected, 5 shipped, 6 cancelled;"
           "OnlineOrderFlag @dbo.Flag nn;"
           "SalesOrderNumber NVARCHAR(25) # SO plus SalesOrderID, maintained by the application;"
           "PurchaseOrderNumber @dbo.OrderNumber; AccountNumber @dbo.AccountNumber; CustomerID "
           "INT nn;"
           "SalesPersonID INT; TerritoryID INT; BillToAddressID INT nn; ShipToAddressID INT nn;"
           "ShipMethodID INT nn; CreditCardID INT; CreditCardApprovalCode VARCHAR(15);"
           "CurrencyRateID INT; SubTotal MONEY nn =0.00; TaxAmt MONEY nn =0.00;"
           "Freight MONEY nn =0.00;"
           "TotalDue COMPUTED_COLUMN Statement:COALESCE((SubTotal+TaxAmt)+Freight,0);"
           "Comment NVARCHAR(128)"),
      "General sales order information");
  // LineTotal example: UnitPrice 10.00, UnitPriceDiscount 0.10 and OrderQty 3 give 10.00 x 0.9 x 3
  // = 27.0; the detail trigger sums these per order into the header SubTotal.
  B.Table(
      "Sales.SalesOrderDetail",
      Cols("SalesOrderID INT pk; SalesOrderDetailID INT pk ai; CarrierTrackingNumber NVARCHAR(25);"
           "OrderQty SMALLINT nn; ProductID INT nn; SpecialOfferID INT nn; UnitPrice MONEY nn;"
           "UnitPriceDiscount MONEY nn =0.0;"
           "LineTotal COMPUTED_COLUMN "
           "Statement:COALESCE((UnitPrice*(1.0-UnitPriceDiscount))*OrderQty,0.0)"),
      "Products sold in sales orders");
  // Both key columns come from relations, the one to the order header deleting in cascade.
  B.Table("Sales.SalesOrderHeaderSalesReason",
          Cols("SalesOrderID INT pk; SalesReasonID INT pk", false),
          "Links sales orders and the reasons given");

  // ---- Keys
  auto ak = [&B](const char* table, const char* mask, const char* columns) {
    // ak and uc pass the same arguments to Key and differ only in the last flag. Both return the
    // created key, so a caller can adjust it afterwards, as done for BillOfMaterials.
    return B.Key(table, mask, columns, true, false);
  };
  auto uc = [&B](const char* table, const char* mask, const char* columns) {
    return B.Key(table, mask, columns, true, true);
  };
  // Works only because Person.Address keeps rowguid from Cols; the same holds for the other
  // rowguid keys.
  ak("Person.Address", "AK_%TABLE_NP%_rowguid", "rowguid");
  // Declared with ak although its mask starts with IX_; the mask is only the name and does not
  // choose the kind of key.
  ak("Person.Address", "IX_%TABLE_NP%_FullAddress",
     "AddressLine1, AddressLine2, City, StateProvinceID, PostalCode");
  // B.Index is used for plain lookup columns, ak for column sets that must be unique.
  B.Index("Person.Address", "IX_%TABLE_NP%_StateProvinceID", "StateProvinceID");
  ak("Person.Person", "AK_%TABLE_NP%_rowguid", "rowguid");
  B.Index("Person.Person", "IX_%TABLE_NP%_LastFirstMiddleName", "LastName, FirstName, MiddleName");
  ak("Person.StateProvince", "AK_%TABLE_NP%_Name", "Name");
  ak("Person.StateProvince", "AK_%TABLE_NP%_StateProvinceCode_CountryRegionCode",
     "StateProvinceCode, CountryRegionCode");
  ak("Person.CountryRegion", "AK_%TABLE_NP%_Name", "Name");
  ak("Person.AddressType", "AK_%TABLE_NP%_Name", "Name");
  B.Index("Person.EmailAddress", "IX_%TABLE_NP%_EmailAddress", "EmailAddress");
  // An identity column that is not the first of its primary key needs a key of
  // its own on some products (InnoDB), declared with its table.
  uc("Person.EmailAddress", "AK_%TABLE_NP%_EmailAddressID", "EmailAddressID");
  B.Index("Person.PersonPhone", "IX_%TABLE_NP%_PhoneNumber", "PhoneNumber");
  ak("HumanResources.Department", "AK_%TABLE_NP%_Name", "Name");
  ak("HumanResources.Shift", "AK_%TABLE_NP%_Name", "Name");
  // Two columns in one key, so only the pair of times must be unique.
  ak("HumanResources.Shift", "AK_%TABLE_NP%_StartTime_EndTime", "StartTime, EndTime");
  ak("HumanResources.Employee", "AK_%TABLE_NP%_LoginID", "LoginID");
  ak("HumanResources.Employee", "AK_%TABLE_NP%_NationalIDNumber", "NationalIDNumber");
  B.Index("HumanResources.Employee", "IX_%TABLE_NP%_OrganizationNode", "OrganizationNode");
  B.Index("HumanResources.EmployeeDepartmentHistory", "IX_%TABLE_NP%_DepartmentID", "DepartmentID");
  ak("Production.Product", "AK_%TABLE_NP%_Name", "Name");
  ak("Production.Product", "AK_%TABLE_NP%_ProductNumber", "ProductNumber");
  ak("Production.ProductCategory", "AK_%TABLE_NP%_Name", "Name");
  ak("Production.ProductSubcategory", "AK_%TABLE_NP%_Name", "Name");
  ak("Production.ProductModel", "AK_%TABLE_NP%_Name", "Name");
  ak("Production.Culture", "AK_%TABLE_NP%_Name", "Name");
  ak("Production.UnitMeasure", "AK_%TABLE_NP%_Name", "Name");
  ak("Production.Location", "AK_%TABLE_NP%_Name", "Name");
  ak("Production.ScrapReason", "AK_%TABLE_NP%_Name", "Name");
  // Mask text is free: the name says Name while the indexed column is ReviewerName.
  B.Index("Production.ProductReview", "IX_%TABLE_NP%_ProductID_Name", "ProductID, ReviewerName");
  B.Index("Production.WorkOrder", "IX_%TABLE_NP%_ProductID", "ProductID");
  B.Index("Production.TransactionHistory", "IX_%TABLE_NP%_ProductID", "ProductID");
  // The mask is already short for a long table name, and ShortenNames abbreviates it further if
  // needed.
  B.Index("Production.TransactionHistory", "IX_%TABLE_NP%_RefOrderID_LineID",
          "ReferenceOrderID, ReferenceOrderLineID");
  ak("Production.Document", "AK_%TABLE_NP%_rowguid", "rowguid");
  // Kept so the clustering property can be set on this key right after it is created.
  TIndexKey* bom =
      ak("Production.BillOfMaterials", "AK_%TABLE_NP%_ProductAssemblyID_ComponentID_StartDate",
         "ProductAssemblyID, ComponentID, StartDate");
  // The natural key is the clustered one; the surrogate key is not.
  bom->FProperties.Write(QStringLiteral("Clustering"), QStringLiteral("CLUSTERED"));
  // SQL Server allows one clustered index per table, so the primary key on BillOfMaterialsID is
  // set to NONCLUSTERED once the natural key claims CLUSTERED; B.T finds the table by the name
  // given to Table.
  B.T("Production.BillOfMaterials")
      ->IndexKeys()
      ->LocatePrimaryKey()
      ->FProperties.Write(QStringLiteral("Clustering"), QStringLiteral("NONCLUSTERED"));
  // Plain index on the unit column that the UnitMeasure relation fills.
  B.Index("Production.BillOfMaterials", "IX_%TABLE_NP%_UnitMeasureCode", "UnitMeasureCode");
  ak("Purchasing.Vendor", "AK_%TABLE_NP%_AccountNumber", "AccountNumber");
  B.Index("Purchasing.PurchaseOrderHeader", "IX_%TABLE_NP%_VendorID", "VendorID");
  B.Index("Purchasing.PurchaseOrderHeader", "IX_%TABLE_NP%_EmployeeID", "EmployeeID");
  B.Index("Purchasing.PurchaseOrderDetail", "IX_%TABLE_NP%_ProductID", "ProductID");
  // PurchaseOrderDetailID is generated but follows PurchaseOrderID in the key, so it gets its own
  // uc key.
  uc("Purchasing.PurchaseOrderDetail", "AK_%TABLE_NP%_PurchaseOrderDetailID",
     "PurchaseOrderDetailID");
  ak("Purchasing.ShipMethod", "AK_%TABLE_NP%_Name", "Name");
  ak("Sales.CreditCard", "AK_%TABLE_NP%_CardNumber", "CardNumber");
  ak("Sales.Currency", "AK_%TABLE_NP%_Name", "Name");
  // Three columns in one key, so one rate per day and currency pair.
  ak("Sales.CurrencyRate", "AK_%TABLE_NP%_Date_From_To",
     "CurrencyRateDate, FromCurrencyCode, ToCurrencyCode");
  ak("Sales.Customer", "AK_%TABLE_NP%_AccountNumber", "AccountNumber");
  B.Index("Sales.Customer", "IX_%TABLE_NP%_TerritoryID", "TerritoryID");
  // Unique order numbers, even though SalesOrderNumber itself is filled by the application.
  ak("Sales.SalesOrderHeader", "AK_%TABLE_NP%_SalesOrderNumber", "SalesOrderNumber");
  B.Index("Sales.SalesOrderHeader", "IX_%TABLE_NP%_CustomerID", "CustomerID");
  B.Index("Sales.SalesOrderHeader", "IX_%TABLE_NP%_SalesPersonID", "SalesPersonID");
  B.Index("Sales.SalesOrderDetail", "IX_%TABLE_NP%_ProductID", "ProductID");
  // Same pattern as the purchase detail key: generated column, second in the primary key.
  uc("Sales.SalesOrderDetail", "AK_%TABLE_NP%_SalesOrderDetailID", "SalesOrderDetailID");
  ak("Sales.SalesTaxRate", "AK_%TABLE_NP%_StateProvinceID_TaxType", "StateProvinceID, TaxType");
  ak("Sales.SalesTerritory", "AK_%TABLE_NP%_Name", "Name");
  ak("Sales.SalesReason", "AK_%TABLE_NP%_Name", "Name");
  // The cart identifier comes first, so lookups by cart alone can use this index.
  B.Index("Sales.ShoppingCartItem", "IX_%TABLE_NP%_CartID_ProductID", "ShoppingCartID, ProductID");
  B.Index("Sales.SpecialOfferProduct", "IX_%TABLE_NP%_ProductID", "ProductID");
  B.Index("Sales.Store", "IX_%TABLE_NP%_SalesPersonID", "SalesPersonID");

  // ---- Check constraints
  // Amounts are compared with quoted literals: a money type of some products
  // has no comparison with a plain number, but every product reads the text.
  B.Check("HumanResources.Employee", "CK_%TABLE_NP%_BirthDate", "[BirthDate] >= '1930-01-01'");
  // upper makes the check accept lower-case codes too, so 'm' and 'f' pass as 'M' and 'F'.
  B.Check("HumanResources.Employee", "CK_%TABLE_NP%_Gender", "upper([Gender]) IN ('M', 'F')");
  B.Check("HumanResources.Employee", "CK_%TABLE_NP%_MaritalStatus",
          "upper([MaritalStatus]) IN ('M', 'S')");
  // Dates are compared as quoted text literals, like the money bounds further down.
  B.Check("HumanResources.Employee", "CK_%TABLE_NP%_HireDate", "[HireDate] >= '1996-07-01'");
  // The range -40 to 240 includes the column default 0.
  B.Check("HumanResources.Employee", "CK_%TABLE_NP%_VacationHours",
          "[VacationHours] >= -40 AND [VacationHours] <= 240");
  B.Check("HumanResources.Employee", "CK_%TABLE_NP%_SickLeaveHours",
          "[SickLeaveHours] >= 0 AND [SickLeaveHours] <= 120");
  // Rows of the current department have no EndDate and pass through the IS NULL branch.
  B.Check("HumanResources.EmployeeDepartmentHistory", "CK_%TABLE_NP%_EndDate",
          "[EndDate] >= [StartDate] OR [EndDate] IS NULL");
  B.Check("HumanResources.EmployeePayHistory", "CK_%TABLE_NP%_Rate",
          "[Rate] >= '6.50' AND [Rate] <= '200.00'");
  B.Check("HumanResources.EmployeePayHistory", "CK_%TABLE_NP%_PayFrequency",
          "[PayFrequency] IN (1, 2)");
  // The range 0 to 2 includes the column default 0.
  B.Check("Person.Person", "CK_%TABLE_NP%_EmailPromotion",
          "[EmailPromotion] >= 0 AND [EmailPromotion] <= 2");
  // Same six codes as the # comment on PersonType.
  B.Check("Person.Person", "CK_%TABLE_NP%_PersonType",
          "[PersonType] IS NULL OR upper([PersonType]) IN ('GC', 'SP', 'EM', 'IN', 'VC', 'SC')");
  B.Check("Production.Product", "CK_%TABLE_NP%_ListPrice", "[ListPrice] >= '0.00'");
  B.Check("Production.Product", "CK_%TABLE_NP%_StandardCost", "[StandardCost] >= '0.00'");
  // SafetyStockLevel has no default, so every insert must give a positive value.
  B.Check("Production.Product", "CK_%TABLE_NP%_SafetyStockLevel", "[SafetyStockLevel] > 0");
  B.Check("Production.Product", "CK_%TABLE_NP%_ReorderPoint", "[ReorderPoint] > 0");
  B.Check("Production.Product", "CK_%TABLE_NP%_DaysToManufacture", "[DaysToManufacture] >= 0");
  B.Check("Production.Product", "CK_%TABLE_NP%_SellEndDate",
          "[SellEndDate] >= [SellStartDate] OR [SellEndDate] IS NULL");
  B.Check("Production.Product", "CK_%TABLE_NP%_ProductLine",
          "upper([ProductLine]) IN ('R', 'M', 'T', 'S') OR [ProductLine] IS NULL");
  B.Check("Production.Product", "CK_%TABLE_NP%_Class",
          "upper([Class]) IN ('H', 'M', 'L') OR [Class] IS NULL");
  B.Check("Production.Product", "CK_%TABLE_NP%_Style",
          "upper([Style]) IN ('U', 'M', 'W') OR [Style] IS NULL");
  // BETWEEN includes both ends: 1 and 5 pass, 0 and 6 fail.
  B.Check("Production.ProductReview", "CK_%TABLE_NP%_Rating", "[Rating] BETWEEN 1 AND 5");
  B.Check("Production.ProductInventory", "CK_%TABLE_NP%_Bin", "[Bin] BETWEEN 0 AND 100");
  B.Check("Production.WorkOrder", "CK_%TABLE_NP%_EndDate",
          "[EndDate] >= [StartDate] OR [EndDate] IS NULL");
  B.Check("Production.WorkOrder", "CK_%TABLE_NP%_OrderQty", "[OrderQty] > 0");
  // PerAssemblyQty is DECIMAL, not a money type, so its literal stays unquoted.
  B.Check("Production.BillOfMaterials", "CK_%TABLE_NP%_PerAssemblyQty", "[PerAssemblyQty] >= 1.00");
  // Example: ProductAssemblyID null with BOMLevel 0 and PerAssemblyQty 1.00 passes; null with
  // BOMLevel 1 fails; a set ProductAssemblyID with BOMLevel 0 fails, with BOMLevel 2 passes.
  B.Check("Production.BillOfMaterials", "CK_%TABLE_NP%_BOMLevel",
          "([ProductAssemblyID] IS NULL AND [BOMLevel] = 0 AND [PerAssemblyQty] = 1.00) OR "
          "([ProductAssemblyID] IS NOT NULL AND [BOMLevel] >= 1)");
  // The triggers on PurchaseOrderDetail and WorkOrder insert 'P' and 'W', both in this set.
  B.Check("Production.TransactionHistory", "CK_%TABLE_NP%_TransactionType",
          "upper([TransactionType]) IN ('W', 'S', 'P')");
  B.Check("Purchasing.Vendor", "CK_%TABLE_NP%_CreditRating", "[CreditRating] BETWEEN 1 AND 5");
  // The default Status 1 lies inside this range.
  B.Check("Purchasing.PurchaseOrderHeader", "CK_%TABLE_NP%_Status", "[Status] BETWEEN 1 AND 4");
  B.Check("Purchasing.PurchaseOrderHeader", "CK_%TABLE_NP%_ShipDate",
          "[ShipDate] >= [OrderDate] OR [ShipDate] IS NULL");
  B.Check("Purchasing.PurchaseOrderDetail", "CK_%TABLE_NP%_OrderQty", "[OrderQty] > 0");
  B.Check("Purchasing.PurchaseOrderDetail", "CK_%TABLE_NP%_UnitPrice", "[UnitPrice] >= '0.00'");
  B.Check("Sales.SalesOrderHeader", "CK_%TABLE_NP%_Status", "[Status] BETWEEN 0 AND 8");
  // Both dates are not null, so no null branch is needed.
  B.Check("Sales.SalesOrderHeader", "CK_%TABLE_NP%_DueDate", "[DueDate] >= [OrderDate]");
  B.Check("Sales.SalesOrderHeader", "CK_%TABLE_NP%_SubTotal", "[SubTotal] >= '0.00'");
  B.Check("Sales.SalesOrderDetail", "CK_%TABLE_NP%_OrderQty", "[OrderQty] > 0");
  B.Check("Sales.SalesOrderDetail", "CK_%TABLE_NP%_UnitPriceDiscount",
          "[UnitPriceDiscount] >= '0.00'");
  // Money compared with a quoted literal, as explained above the checks.
  B.Check("Sales.SalesPerson", "CK_%TABLE_NP%_CommissionPct", "[CommissionPct] >= '0.00'");
  B.Check("Sales.SalesTaxRate", "CK_%TABLE_NP%_TaxType", "[TaxType] BETWEEN 1 AND 3");
  B.Check("Sales.SpecialOffer", "CK_%TABLE_NP%_EndDate", "[EndDate] >= [StartDate]");
  B.Check("Sales.SpecialOffer", "CK_%TABLE_NP%_DiscountPct", "[DiscountPct] >= '0.00'");
  // Quantity defaults to 1, so an insert without it passes.
  B.Check("Sales.ShoppingCartItem", "CK_%TABLE_NP%_Quantity", "[Quantity] >= 1");
  B.Check("Sales.CreditCard", "CK_%TABLE_NP%_ExpMonth", "[ExpMonth] BETWEEN 1 AND 12");

  // ---- Relationships
  B.Rel("Person.BusinessEntity", "Person.Person");
  // Without ChildColumns the child table has a column named like the parent's key, here
  // BusinessEntityID.
  B.Rel("Person.BusinessEntity", "Person.BusinessEntityAddress");
  B.Rel("Person.Address", "Person.BusinessEntityAddress");
  B.Rel("Person.AddressType", "Person.BusinessEntityAddress");
  B.Rel("Person.BusinessEntity", "Person.BusinessEntityContact");
  // Person's key is BusinessEntityID, so the child column PersonID is named explicitly.
  B.Rel("Person.Person", "Person.BusinessEntityContact", {.ChildColumns = "PersonID"});
  B.Rel("Person.ContactType", "Person.BusinessEntityContact");
  B.Rel("Person.Person", "Person.EmailAddress");
  B.Rel("Person.Person", "Person.Password");
  B.Rel("Person.Person", "Person.PersonPhone");
  B.Rel("Person.PhoneNumberType", "Person.PersonPhone");
  B.Rel("Person.CountryRegion", "Person.StateProvince");
  B.Rel("Person.StateProvince", "Person.Address");
  // Roles label the two ends of the relation; columns come from the shared key name
  // BusinessEntityID.
  B.Rel("Person.Person", "HumanResources.Employee",
        {.ParentRole = "is", .ChildRole = "employed as"});
  B.Rel("HumanResources.Employee", "HumanResources.EmployeeDepartmentHistory");
  B.Rel("HumanResources.Department", "HumanResources.EmployeeDepartmentHistory");
  B.Rel("HumanResources.Shift", "HumanResources.EmployeeDepartmentHistory");
  B.Rel("HumanResources.Employee", "HumanResources.EmployeePayHistory");
  B.Rel("HumanResources.Employee", "HumanResources.JobCandidate");
  // Owner is a plain INT holding an employee's BusinessEntityID.
  B.Rel("HumanResources.Employee", "Production.Document", {.ChildColumns = "Owner"});
  B.Rel("Production.ProductCategory", "Production.ProductSubcategory");
  B.Rel("Production.ProductSubcategory", "Production.Product");
  B.Rel("Production.ProductModel", "Production.Product");
  // UnitMeasure and Product are linked twice; the two relations differ only in their child column.
  B.Rel("Production.UnitMeasure", "Production.Product", {.ChildColumns = "SizeUnitMeasureCode"});
  B.Rel("Production.UnitMeasure", "Production.Product", {.ChildColumns = "WeightUnitMeasureCode"});
  B.Rel("Production.Product", "Production.ProductCostHistory");
  B.Rel("Production.Product", "Production.ProductListPriceHistory");
  B.Rel("Production.ProductModel", "Production.ProductModelProductDescCulture");
  B.Rel("Production.ProductDescription", "Production.ProductModelProductDescCulture");
  B.Rel("Production.Culture", "Production.ProductModelProductDescCulture");
  B.Rel("Production.ProductModel", "Production.ProductModelIllustration");
  B.Rel("Production.Illustration", "Production.ProductModelIllustration");
  B.Rel("Production.Product", "Production.ProductProductPhoto");
  B.Rel("Production.ProductPhoto", "Production.ProductProductPhoto");
  B.Rel("Production.Product", "Production.ProductReview");
  B.Rel("Production.Product", "Production.ProductInventory");
  B.Rel("Production.Location", "Production.ProductInventory");
  B.Rel("Production.Product", "Production.ProductDocument");
  B.Rel("Production.Document", "Production.ProductDocument");
  B.Rel("Production.Product", "Production.WorkOrder");
  B.Rel("Production.ScrapReason", "Production.WorkOrder");
  B.Rel("Production.WorkOrder", "Production.WorkOrderRouting");
  B.Rel("Production.Location", "Production.WorkOrderRouting");
  // Product and BillOfMaterials are linked twice; child column and role tell the assembly relation
  // from the component relation.
  B.Rel("Production.Product", "Production.BillOfMaterials",
        {.ChildColumns = "ProductAssemblyID", .ParentRole = "assembled from"});
  B.Rel("Production.Product", "Production.BillOfMaterials",
        {.ChildColumns = "ComponentID", .ParentRole = "part of"});
  B.Rel("Production.UnitMeasure", "Production.BillOfMaterials");
  B.Rel("Production.Product", "Production.TransactionHistory");
  B.Rel("Person.BusinessEntity", "Purchasing.Vendor");
  B.Rel("Production.Product", "Purchasing.ProductVendor");
  B.Rel("Purchasing.Vendor", "Purchasing.ProductVendor");
  B.Rel("Production.UnitMeasure", "Purchasing.ProductVendor");
  // PurchaseOrderHeader stores the employee in EmployeeID and the vendor in VendorID, so both
  // relations name them.
  B.Rel("HumanResources.Employee", "Purchasing.PurchaseOrderHeader",
        {.ChildColumns = "EmployeeID"});
  B.Rel("Purchasing.Vendor", "Purchasing.PurchaseOrderHeader", {.ChildColumns = "VendorID"});
  B.Rel("Purchasing.ShipMethod", "Purchasing.PurchaseOrderHeader");
  B.Rel("Purchasing.PurchaseOrderHeader", "Purchasing.PurchaseOrderDetail");
  B.Rel("Production.Product", "Purchasing.PurchaseOrderDetail");
  B.Rel("Person.CountryRegion", "Sales.CountryRegionCurrency");
  B.Rel("Sales.Currency", "Sales.CountryRegionCurrency");
  // Two relations between the same two tables, one for each currency column.
  B.Rel("Sales.Currency", "Sales.CurrencyRate", {.ChildColumns = "FromCurrencyCode"});
  B.Rel("Sales.Currency", "Sales.CurrencyRate", {.ChildColumns = "ToCurrencyCode"});
  B.Rel("Person.Person", "Sales.PersonCreditCard");
  B.Rel("Sales.CreditCard", "Sales.PersonCreditCard");
  B.Rel("Person.CountryRegion", "Sales.SalesTerritory");
  // SalesTerritory is the parent here, matching the not-null TerritoryID of StateProvince.
  B.Rel("Sales.SalesTerritory", "Person.StateProvince");
  B.Rel("HumanResources.Employee", "Sales.SalesPerson");
  B.Rel("Sales.SalesTerritory", "Sales.SalesPerson");
  B.Rel("Sales.SalesPerson", "Sales.SalesPersonQuotaHistory");
  B.Rel("Sales.SalesPerson", "Sales.SalesTerritoryHistory");
  B.Rel("Sales.SalesTerritory", "Sales.SalesTerritoryHistory");
  B.Rel("Person.BusinessEntity", "Sales.Store");
  // SalesPerson's key is BusinessEntityID, so the store's SalesPersonID column is named.
  B.Rel("Sales.SalesPerson", "Sales.Store", {.ChildColumns = "SalesPersonID"});
  // Both child columns of Customer may be null; a customer is a person, a store or both.
  B.Rel("Person.Person", "Sales.Customer", {.ChildColumns = "PersonID"});
  B.Rel("Sales.Store", "Sales.Customer", {.ChildColumns = "StoreID"});
  B.Rel("Sales.SalesTerritory", "Sales.Customer");
  B.Rel("Person.StateProvince", "Sales.SalesTaxRate");
  B.Rel("Production.Product", "Sales.ShoppingCartItem");
  B.Rel("Sales.SpecialOffer", "Sales.SpecialOfferProduct");
  B.Rel("Production.Product", "Sales.SpecialOfferProduct");
  // Role label only; CustomerID is shared by name with the parent key.
  B.Rel("Sales.Customer", "Sales.SalesOrderHeader", {.ParentRole = "places"});
  B.Rel("Sales.SalesPerson", "Sales.SalesOrderHeader", {.ChildColumns = "SalesPersonID"});
  B.Rel("Sales.SalesTerritory", "Sales.SalesOrderHeader");
  // Two relations to Person.Address, told apart by child column and role.
  B.Rel("Person.Address", "Sales.SalesOrderHeader",
        {.ChildColumns = "BillToAddressID", .ChildRole = "billed to"});
  B.Rel("Person.Address", "Sales.SalesOrderHeader",
        {.ChildColumns = "ShipToAddressID", .ChildRole = "shipped to"});
  B.Rel("Purchasing.ShipMethod", "Sales.SalesOrderHeader");
  B.Rel("Sales.CreditCard", "Sales.SalesOrderHeader");
  B.Rel("Sales.CurrencyRate", "Sales.SalesOrderHeader");
  // Deleting an order header deletes its detail lines; its sales reason links follow the same
  // rule.
  B.Rel("Sales.SalesOrderHeader", "Sales.SalesOrderDetail", {.DeleteRule = "CASCADE"});
  // The two child columns are listed in the order of SpecialOfferProduct's key.
  B.Rel("Sales.SpecialOfferProduct", "Sales.SalesOrderDetail",
        {.ChildColumns = "SpecialOfferID, ProductID"});
  B.Rel("Sales.SalesOrderHeader", "Sales.SalesOrderHeaderSalesReason", {.DeleteRule = "CASCADE"});
  B.Rel("Sales.SalesReason", "Sales.SalesOrderHeaderSalesReason");

  // ---- Triggers (SQL Server keeps a trigger in the schema of its table)
  B.Trigger("HumanResources.Employee", "%TABLE_SP%.d%TABLE_NP%", Code(R"(
CREATE TRIGGER %TRIGGER_NAME% ON %TABLE_NAME%
INSTEAD OF DELETE NOT FOR REPLICATION AS
BEGIN
  SET NOCOUNT ON;
  IF NOT EXISTS (SELECT * FROM deleted)
    RETURN;
  RAISERROR(N'Employees cannot be deleted. They can only be marked as not current.', 10, 1);
  IF @@TRANCOUNT > 0
    ROLLBACK TRANSACTION;
END
)"),
            "Employees are never deleted, only marked as not current");
  // UPDATE([Status]) is true when the statement's SET list names Status, so only updates that
  // leave Status out count as revisions. Example: changing Freight on an order raises
  // RevisionNumber from 0 to 1; setting Status from 1 to 2 leaves it at 0. inserted holds the new
  // rows, joined to find each updated order.
  B.Trigger("Sales.SalesOrderHeader", "%TABLE_SP%.u%TABLE_NP%", Code(R"(
CREATE TRIGGER %TRIGGER_NAME% ON %TABLE_NAME%
AFTER UPDATE NOT FOR REPLICATION AS
BEGIN
  SET NOCOUNT ON;
  IF NOT UPDATE([Status])
    UPDATE h
       SET RevisionNumber = h.RevisionNumber + 1
      FROM Sales.SalesOrderHeader h
      JOIN inserted i ON i.SalesOrderID = h.SalesOrderID;
END
)"),
            "Counts revisions of an order");
  // The UNION of inserted and deleted covers orders touched by any insert, delete or update,
  // including a line moved between orders. Example: an order with lines of 10.00 and 5.00 has
  // SubTotal 15.00; deleting the 5.00 line gives 10.00, and deleting both gives a null SUM that
  // isnull turns into 0.
  B.Trigger("Sales.SalesOrderDetail", "%TABLE_SP%.idu%TABLE_NP%", Code(R"(
CREATE TRIGGER %TRIGGER_NAME% ON %TABLE_NAME%
AFTER INSERT, DELETE, UPDATE AS
BEGIN
  SET NOCOUNT ON;
  UPDATE Sales.SalesOrderHeader
     SET SubTotal = isnull((SELECT SUM(d.LineTotal)
                              FROM Sales.SalesOrderDetail d
                             WHERE d.SalesOrderID = Sales.SalesOrderHeader.SalesOrderID), 0)
   WHERE SalesOrderID IN (SELECT SalesOrderID FROM inserted
                          UNION
                          SELECT SalesOrderID FROM deleted);
END
)"),
            "Keeps the subtotal of the order header");
  // Runs only after INSERT: each new line becomes one 'P' transaction costed at its UnitPrice, and
  // the header SubTotal is recomputed from all its lines. The SUM cannot be null there, as each
  // updated order has the inserted line.
  B.Trigger("Purchasing.PurchaseOrderDetail", "%TABLE_SP%.i%TABLE_NP%", Code(R"(
CREATE TRIGGER %TRIGGER_NAME% ON %TABLE_NAME%
AFTER INSERT AS
BEGIN
  SET NOCOUNT ON;
  INSERT INTO Production.TransactionHistory
    (ProductID, ReferenceOrderID, ReferenceOrderLineID, TransactionType, TransactionDate,
     Quantity, ActualCost)
  SELECT i.ProductID, i.PurchaseOrderID, i.PurchaseOrderDetailID, 'P', getdate(),
         i.OrderQty, i.UnitPrice
    FROM inserted i;
  UPDATE Purchasing.PurchaseOrderHeader
     SET SubTotal = (SELECT SUM(d.LineTotal)
                       FROM Purchasing.PurchaseOrderDetail d
                      WHERE d.PurchaseOrderID = Purchasing.PurchaseOrderHeader.PurchaseOrderID)
   WHERE PurchaseOrderID IN (SELECT PurchaseOrderID FROM inserted);
END
)"),
            "Records the transaction and keeps the order subtotal");
  // ReferenceOrderLineID is left out and takes its default 0; ActualCost is written as 0.
  B.Trigger("Production.WorkOrder", "%TABLE_SP%.i%TABLE_NP%", Code(R"(
CREATE TRIGGER %TRIGGER_NAME% ON %TABLE_NAME%
AFTER INSERT AS
BEGIN
  SET NOCOUNT ON;
  INSERT INTO Production.TransactionHistory
    (ProductID, ReferenceOrderID, TransactionType, TransactionDate, Quantity, ActualCost)
  SELECT i.ProductID, i.WorkOrderID, 'W', getdate(), i.OrderQty, 0
    FROM inserted i;
END
)"),
            "Records new work orders as transactions");

  // ---- Routines
  TDbRoutineGroup* utility = B.Group("UtilityRoutines");
  // DATALENGTH of a varchar counts its characters, so the zero count is 8 minus the digits.
  // Example: 42 becomes '42', gets 6 zeros and returns '00000042'. SCHEMABINDING is possible
  // because no table is read.
  B.Routine(utility, "dbo.ufnLeadingZeros", "FUNCTION", Code(R"(
CREATE FUNCTION %ROUTINE_NAME%(@Value int)
RETURNS varchar(8)
WITH SCHEMABINDING
AS
BEGIN
  DECLARE @ReturnValue varchar(8);
  SET @ReturnValue = CONVERT(varchar(8), @Value);
  SET @ReturnValue = REPLICATE('0', 8 - DATALENGTH(@ReturnValue)) + @ReturnValue;
  RETURN (@ReturnValue);
END
)"),
            "Pads a number with leading zeros to eight digits");
  // ERROR_NUMBER() is null outside a CATCH block, so calls there log nothing. XACT_STATE() = -1
  // means an uncommittable transaction in which the INSERT could not be written, so the caller
  // must roll back first. @@IDENTITY returns the new ErrorLogID through the output parameter; it
  // stays 0 when nothing was logged.
  B.Routine(utility, "dbo.uspLogError", "PROCEDURE", Code(R"(
CREATE PROCEDURE %ROUTINE_NAME%
  @ErrorLogID int = 0 OUTPUT
AS
BEGIN
  SET NOCOUNT ON;
  SET @ErrorLogID = 0;
  IF ERROR_NUMBER() IS NULL
    RETURN;
  IF XACT_STATE() = -1
    RETURN;
  INSERT dbo.ErrorLog (UserName, ErrorNumber, ErrorSeverity, ErrorState, ErrorProcedure,
                       ErrorLine, ErrorMessage)
  VALUES (CONVERT(sysname, CURRENT_USER), ERROR_NUMBER(), ERROR_SEVERITY(), ERROR_STATE(),
          ERROR_PROCEDURE(), ERROR_LINE(), ERROR_MESSAGE());
  SET @ErrorLogID = @@IDENTITY;
END
)"),
            "Logs the error a CATCH block caught into dbo.ErrorLog");
  // Routine group names are repeated in the Others lists of the Layout call, so a rename must be
  // made in both places.
  TDbRoutineGroup* production = B.Group("ProductionRoutines");
  // Sums quantity over all shelves and bins of one fixed LocationID. Example: rows of 10 and 5
  // give 15; no rows give a null SUM, which is returned as 0.
  B.Routine(production, "dbo.ufnGetStock", "FUNCTION", Code(R"(
CREATE FUNCTION %ROUTINE_NAME%(@ProductID int)
RETURNS int
AS
BEGIN
  DECLARE @ret int;
  SELECT @ret = SUM(p.Quantity)
    FROM Production.ProductInventory p
   WHERE p.ProductID = @ProductID
     AND p.LocationID = 6;
  IF (@ret IS NULL)
    SET @ret = 0;
  RETURN @ret;
END
)"),
            "Stock of a product in the finished goods storage");
  // A null EndDate is replaced by 9999-12-31 (style 112 reads yyyymmdd), so the current price row
  // covers every date from its StartDate on. If no row covers the date, @ListPrice stays null and
  // null is returned.
  B.Routine(production, "dbo.ufnGetProductListPrice", "FUNCTION", Code(R"(
CREATE FUNCTION %ROUTINE_NAME%(@ProductID int, @OrderDate datetime)
RETURNS money
AS
BEGIN
  DECLARE @ListPrice money;
  SELECT @ListPrice = plph.ListPrice
    FROM Production.Product p
    JOIN Production.ProductListPriceHistory plph
      ON p.ProductID = plph.ProductID
     AND p.ProductID = @ProductID
     AND @OrderDate BETWEEN plph.StartDate AND COALESCE(plph.EndDate, CONVERT(datetime, '99991231', 112));
  RETURN @ListPrice;
END
)"),
            "List price of a product on a day");
  // The anchor takes the direct components of @StartProductID at level 0, and each recursive step
  // takes the components of those components, one level deeper. A row counts when @CheckDate is on
  // or after StartDate and, if EndDate is set, on or before it. Rows reached by the same path
  // fields are grouped and their PerAssemblyQty summed. MAXRECURSION 25 stops the query with an
  // error when the tree is deeper than 25 recursive steps.
  B.Routine(production, "dbo.uspGetBillOfMaterials", "PROCEDURE", Code(R"(
CREATE PROCEDURE %ROUTINE_NAME%
  @StartProductID int,
  @CheckDate datetime
AS
BEGIN
  SET NOCOUNT ON;
  WITH BOM_cte (ProductAssemblyID, ComponentID, ComponentDesc, PerAssemblyQty, StandardCost,
                ListPrice, BOMLevel, RecursionLevel)
  AS (
    SELECT b.ProductAssemblyID, b.ComponentID, p.Name, b.PerAssemblyQty, p.StandardCost,
           p.ListPrice, b.BOMLevel, 0
      FROM Production.BillOfMaterials b
      JOIN Production.Product p ON b.ComponentID = p.ProductID
     WHERE b.ProductAssemblyID = @StartProductID
       AND @CheckDate >= b.StartDate
       AND @CheckDate <= ISNULL(b.EndDate, @CheckDate)
    UNION ALL
    SELECT b.ProductAssemblyID, b.ComponentID, p.Name, b.PerAssemblyQty, p.StandardCost,
           p.ListPrice, b.BOMLevel, cte.RecursionLevel + 1
      FROM BOM_cte cte
      JOIN Production.BillOfMaterials b ON b.ProductAssemblyID = cte.ComponentID
      JOIN Production.Product p ON b.ComponentID = p.ProductID
     WHERE @CheckDate >= b.StartDate
       AND @CheckDate <= ISNULL(b.EndDate, @CheckDate)
  )
  SELECT b.ProductAssemblyID, b.ComponentID, b.ComponentDesc, SUM(b.PerAssemblyQty) AS TotalQuantity,
         b.StandardCost, b.ListPrice, b.BOMLevel, b.RecursionLevel
    FROM BOM_cte b
   GROUP BY b.ComponentID, b.ComponentDesc, b.ProductAssemblyID, b.BOMLevel, b.RecursionLevel,
            b.StandardCost, b.ListPrice
   ORDER BY b.BOMLevel, b.ProductAssemblyID, b.ComponentID
  OPTION (MAXRECURSION 25);
END
)"),
            "All components of a product, level by level, valid on a day");
  TDbRoutineGroup* hr = B.Group("HumanResourcesRoutines");
  // Both changes run in one transaction, so a failed insert also undoes the update. In CATCH the
  // rollback comes before uspLogError, since that procedure writes nothing while XACT_STATE() is
  // -1. After the rollback, the error row is written outside the undone transaction and is kept.
  B.Routine(hr, "HumanResources.uspUpdateEmployeeHireInfo", "PROCEDURE", Code(R"(
CREATE PROCEDURE %ROUTINE_NAME%
  @BusinessEntityID int,
  @JobTitle nvarchar(50),
  @HireDate datetime,
  @RateChangeDate datetime,
  @Rate money,
  @PayFrequency tinyint,
  @CurrentFlag dbo.Flag
WITH EXECUTE AS CALLER
AS
BEGIN
  SET NOCOUNT ON;
  BEGIN TRY
    BEGIN TRANSACTION;
    UPDATE HumanResources.Employee
       SET JobTitle = @JobTitle, HireDate = @HireDate, CurrentFlag = @CurrentFlag
     WHERE BusinessEntityID = @BusinessEntityID;
    INSERT INTO HumanResources.EmployeePayHistory
      (BusinessEntityID, RateChangeDate, Rate, PayFrequency)
    VALUES (@BusinessEntityID, @RateChangeDate, @Rate, @PayFrequency);
    COMMIT TRANSACTION;
  END TRY
  BEGIN CATCH
    IF @@TRANCOUNT > 0
      ROLLBACK TRANSACTION;
    EXECUTE dbo.uspLogError;
  END CATCH;
END
)"),
            "Changes the job of an employee and records the new pay rate");

  // ---- Views
  B.View("HumanResources.vEmployee", Code(R"(
CREATE VIEW %VIEW_NAME% AS
SELECT e.BusinessEntityID, p.Title, p.FirstName, p.MiddleName, p.LastName, p.Suffix,
       e.JobTitle, pp.PhoneNumber, pnt.Name AS PhoneNumberType, ea.EmailAddress,
       p.EmailPromotion, a.AddressLine1, a.AddressLine2, a.City,
       sp.Name AS StateProvinceName, a.PostalCode, cr.Name AS CountryRegionName
  FROM HumanResources.Employee e
  INNER JOIN Person.Person p ON p.BusinessEntityID = e.BusinessEntityID
  INNER JOIN Person.BusinessEntityAddress bea ON bea.BusinessEntityID = e.BusinessEntityID
  INNER JOIN Person.Address a ON a.AddressID = bea.AddressID
  INNER JOIN Person.StateProvince sp ON sp.StateProvinceID = a.StateProvinceID
  INNER JOIN Person.CountryRegion cr ON cr.CountryRegionCode = sp.CountryRegionCode
  LEFT OUTER JOIN Person.PersonPhone pp ON pp.BusinessEntityID = p.BusinessEntityID
  LEFT OUTER JOIN Person.PhoneNumberType pnt ON pp.PhoneNumberTypeID = pnt.PhoneNumberTypeID
  LEFT OUTER JOIN Person.EmailAddress ea ON p.BusinessEntityID = ea.BusinessEntityID
)"),
         "Employees with their names and addresses");
  // Inner join, so a state whose CountryRegionCode has no match in CountryRegion is left out.
  B.View("Person.vStateProvinceCountryRegion", Code(R"(
CREATE VIEW %VIEW_NAME% AS
SELECT sp.StateProvinceID, sp.StateProvinceCode, sp.IsOnlyStateProvinceFlag,
       sp.Name AS StateProvinceName, sp.TerritoryID, cr.CountryRegionCode,
       cr.Name AS CountryRegionName
  FROM Person.StateProvince sp
  INNER JOIN Person.CountryRegion cr ON sp.CountryRegionCode = cr.CountryRegionCode
)"),
         "States and provinces with their country or region");
  // Inner joins drop products without a model or without described models, and give one row per
  // product, language and description.
  B.View("Production.vProductAndDescription", Code(R"(
CREATE VIEW %VIEW_NAME% AS
SELECT p.ProductID, p.Name, pm.Name AS ProductModel, pmx.CultureID, pd.Description
  FROM Production.Product p
  INNER JOIN Production.ProductModel pm ON p.ProductModelID = pm.ProductModelID
  INNER JOIN Production.ProductModelProductDescCulture pmx
          ON pm.ProductModelID = pmx.ProductModelID
  INNER JOIN Production.ProductDescription pd ON pmx.ProductDescriptionID = pd.ProductDescriptionID
)"),
         "Product names and descriptions by language");
  // The left join keeps salespeople with a null TerritoryID, whose territory columns come back
  // null.
  B.View("Sales.vSalesPerson", Code(R"(
CREATE VIEW %VIEW_NAME% AS
SELECT s.BusinessEntityID, p.FirstName, p.LastName, e.JobTitle, st.Name AS TerritoryName,
       st.TerritoryGroup, s.SalesQuota, s.SalesYTD, s.SalesLastYear
  FROM Sales.SalesPerson s
  INNER JOIN HumanResources.Employee e ON e.BusinessEntityID = s.BusinessEntityID
  INNER JOIN Person.Person p ON p.BusinessEntityID = s.BusinessEntityID
  LEFT OUTER JOIN Sales.SalesTerritory st ON st.TerritoryID = s.TerritoryID
)"),
         "Sales representatives with their territory and results");
  // StoreID IS NULL keeps customers that are individuals; a person with several addresses or
  // e-mail addresses appears once per combination.
  B.View("Sales.vIndividualCustomer", Code(R"(
CREATE VIEW %VIEW_NAME% AS
SELECT p.BusinessEntityID, p.Title, p.FirstName, p.LastName, ea.EmailAddress,
       at.Name AS AddressType, a.City, sp.Name AS StateProvinceName, a.PostalCode
  FROM Person.Person p
  INNER JOIN Sales.Customer c ON c.PersonID = p.BusinessEntityID
  INNER JOIN Person.BusinessEntityAddress bea ON bea.BusinessEntityID = p.BusinessEntityID
  INNER JOIN Person.Address a ON a.AddressID = bea.AddressID
  INNER JOIN Person.StateProvince sp ON sp.StateProvinceID = a.StateProvinceID
  INNER JOIN Person.AddressType at ON at.AddressTypeID = bea.AddressTypeID
  LEFT OUTER JOIN Person.EmailAddress ea ON ea.BusinessEntityID = p.BusinessEntityID
 WHERE c.StoreID IS NULL
)"),
         "Customers who are individuals, not stores");
  // Inner joins keep only vendors with at least one address, one row per address.
  B.View("Purchasing.vVendorWithAddresses", Code(R"(
CREATE VIEW %VIEW_NAME% AS
SELECT v.BusinessEntityID, v.Name, at.Name AS AddressType, a.AddressLine1, a.AddressLine2,
       a.City, sp.Name AS StateProvinceName, a.PostalCode, cr.Name AS CountryRegionName
  FROM Purchasing.Vendor v
  INNER JOIN Person.BusinessEntityAddress bea ON bea.BusinessEntityID = v.BusinessEntityID
  INNER JOIN Person.Address a ON a.AddressID = bea.AddressID
  INNER JOIN Person.StateProvince sp ON sp.StateProvinceID = a.StateProvinceID
  INNER JOIN Person.CountryRegion cr ON cr.CountryRegionCode = sp.CountryRegionCode
  INNER JOIN Person.AddressType at ON at.AddressTypeID = bea.AddressTypeID
)"),
         "Vendors and their addresses");

  // Runs after every named object exists and before the layout, so the diagram shows the shortened
  // names; a table, key or relation added after this call is neither shortened nor checked.
  ShortenNames(B);
  // Each entry's Tables are its schema's tables, Extra names tables of other schemas that the
  // entry also takes, and Others names views and routine groups by the exact names passed to View
  // and Group. A renamed table, view or routine group must be renamed here as well.
  B.Layout(
      {{.Name = "Person",
        .Tables = {"Person.BusinessEntity", "Person.Person", "Person.BusinessEntityAddress",
                   "Person.Address", "Person.AddressType", "Person.BusinessEntityContact",
                   "Person.ContactType", "Person.EmailAddress", "Person.Password",
                   "Person.PersonPhone", "Person.PhoneNumberType", "Person.StateProvince",
                   "Person.CountryRegion"},
        .Extra = {"Sales.SalesTerritory"},
        .Others = {"Person.vStateProvinceCountryRegion"},
        .Columns = 5},
       {.Name = "HumanResources",
        .Tables = {"HumanResources.Employee", "HumanResources.EmployeeDepartmentHistory",
                   "HumanResources.Department", "HumanResources.Shift",
                   "HumanResources.EmployeePayHistory", "HumanResources.JobCandidate"},
        .Extra = {"Person.Person"},
        .Others = {"HumanResources.vEmployee", "HumanResourcesRoutines"},
        .Columns = 4},
       {.Name = "Production",
        .Tables = {"Production.Product",
                   "Production.ProductCategory",
                   "Production.ProductSubcategory",
                   "Production.ProductModel",
                   "Production.UnitMeasure",
                   "Production.ProductCostHistory",
                   "Production.ProductListPriceHistory",
                   "Production.ProductDescription",
                   "Production.ProductModelProductDescCulture",
                   "Production.Culture",
                   "Production.Illustration",
                   "Production.ProductModelIllustration",
                   "Production.ProductPhoto",
                   "Production.ProductProductPhoto",
                   "Production.ProductReview",
                   "Production.Location",
                   "Production.ProductInventory",
                   "Production.Document",
                   "Production.ProductDocument",
                   "Production.ScrapReason",
                   "Production.WorkOrder",
                   "Production.WorkOrderRouting",
                   "Production.BillOfMaterials",
                   "Production.TransactionHistory",
                   "Production.TransactionHistoryArchive"},
        .Others = {"Production.vProductAndDescription", "ProductionRoutines"},
        .Columns = 6},
       {.Name = "Purchasing",
        .Tables = {"Purchasing.Vendor", "Purchasing.ProductVendor",
                   "Purchasing.PurchaseOrderHeader", "Purchasing.PurchaseOrderDetail",
                   "Purchasing.ShipMethod"},
        .Extra = {"Production.Product", "HumanResources.Employee", "Person.BusinessEntity"},
        .Others = {"Purchasing.vVendorWithAddresses"},
        .Columns = 4},
       {.Name = "Sales",
        .Tables = {"Sales.SalesOrderHeader", "Sales.SalesOrderDetail", "Sales.Customer",
                   "Sales.Store", "Sales.SalesPerson", "Sales.SalesTerritory",
                   "Sales.SalesPersonQuotaHistory", "Sales.SalesTerritoryHistory",
                   "Sales.SalesReason", "Sales.SalesOrderHeaderSalesReason", "Sales.SpecialOffer",
                   "Sales.SpecialOfferProduct", "Sales.CreditCard", "Sales.PersonCreditCard",
                   "Sales.Currency", "Sales.CurrencyRate", "Sales.CountryRegionCurrency",
                   "Sales.SalesTaxRate", "Sales.ShoppingCartItem"},
        .Extra = {"Production.Product", "Person.Person", "Person.Address", "Purchasing.ShipMethod"},
        .Others = {"Sales.vSalesPerson", "Sales.vIndividualCustomer"},
        .Columns = 5},
       {.Name = "dbo",
        .Tables = {"dbo.AWBuildVersion", "dbo.DatabaseLog", "dbo.ErrorLog"},
        .Others = {"UtilityRoutines"},
        .Columns = 4}},
      Code(R"(
%TITLE% (%DBMS%), version %VERSION%
Tables by schema: Person, HumanResources, Production, Purchasing and Sales.
User-defined types Name, Phone, Flag, NameStyle, AccountNumber and OrderNumber
stand for the domains of the model; rowguid and ModifiedDate close most tables.
)"));
}
