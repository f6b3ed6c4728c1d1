// Grading example: courses, sections, enrolments and grades of a school, MySQL 5.

#include "ExampleBuilder.h"

namespace {
// Turns a raw SQL literal into stored text. Trimming drops the newline that follows R"( and the
// one before )". The other line breaks become CRLF, so "\nA\nB\n" becomes "A\r\nB". Every routine,
// trigger, view and note written with it therefore ends its lines the same way.
QString Code(const char* Text) {
  QString s = QString::fromUtf8(Text).trimmed();
  s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return s;
}
} // namespace

// Tables come first because the later key, check, relationship and trigger calls name them as
// strings. Views and routine groups are created before Layout, whose Others lists refer to them by
// name.
void BuildGradingExample(TExampleBuilder& B) {
  TModel* o = B.Options();
  o->FTitle = QStringLiteral("Grading example - School");
  o->FCopyright = QStringLiteral("Sample model, free to use");
  o->FComments = QStringLiteral(
      "Departments, teachers, courses and their sections per term, students, enrolments, "
      "assessments and the grades students earned.");
  o->FIndexColumns = true;

  // "department_id INT pk ai" makes an auto-increment primary key, and "code VARCHAR(10) nn" makes
  // a required VARCHAR of length 10. Columns are split on ";" first, so a "#" description runs
  // only to the next ";".
  B.Table("department", "department_id INT pk ai; code VARCHAR(10) nn; name VARCHAR(100) nn",
          "Departments that offer courses");
  B.Table("teacher",
          "teacher_id INT pk ai; department_id INT nn; first_name VARCHAR(60) nn;"
          "last_name VARCHAR(60) nn; email VARCHAR(120) nn; hired_on DATE nn",
          "Teaching staff");
  B.Table("classroom",
          "classroom_id INT pk ai; building VARCHAR(40) nn; room VARCHAR(10) nn;"
          "capacity SMALLINT nn # Seats",
          "Rooms sections are taught in");
  B.Table("term",
          "term_id SMALLINT pk ai; name VARCHAR(40) nn # For example Autumn 2026;"
          "starts_on DATE nn; ends_on DATE nn",
          "Teaching periods");
  B.Table("course",
          "course_id INT pk ai; department_id INT nn; code VARCHAR(12) nn; title VARCHAR(150) nn;"
          "credits DECIMAL(3,1) nn =5.0; description TEXT",
          "Courses of the curriculum");
  // Both columns carry pk without ai, so the key is the pair. Each half is filled by one of the
  // two relationships from course below.
  B.Table("course_prerequisite",
          "course_id INT pk; required_course_id INT pk # Must be passed first",
          "Courses that must be passed before another");
  B.Table("section",
          "section_id INT pk ai; course_id INT nn; term_id SMALLINT nn; teacher_id INT;"
          "classroom_id INT; section_code CHAR(3) nn; max_students SMALLINT nn =30",
          "A course given in a term by a teacher");
  // "='EXAM'" keeps its quotes as an SQL string default, and "=100" is numeric. Weight is the
  // percentage that fn_weighted_score multiplies by: 45 of 50 points in an assessment weighted 40
  // adds 45 / 50 * 40 = 36.
  B.Table("assessment",
          "assessment_id INT pk ai; section_id INT nn; name VARCHAR(60) nn;"
          "kind VARCHAR(12) nn ='EXAM' # EXAM, QUIZ, PROJECT or HOMEWORK;"
          "weight DECIMAL(5,2) nn # Share of the final score, out of 100;"
          "max_points DECIMAL(6,2) nn =100; due_on DATE",
          "Exams and assignments of a section");
  // The CURRENT_TIMESTAMP default covers inserts; TR_student_updated refreshes updated_at on every
  // update.
  B.Table("student",
          "student_id INT pk ai; student_number CHAR(8) nn; first_name VARCHAR(60) nn;"
          "last_name VARCHAR(60) nn; email VARCHAR(120); birth_date DATE nn; enrolled_on DATE nn;"
          "status VARCHAR(12) nn ='ACTIVE'; updated_at TIMESTAMP nn =CURRENT_TIMESTAMP",
          "Students of the school");
  // final_score is nullable because it stays empty until the grade triggers compute it.
  // final_grade stays empty until sp_close_section sets it.
  B.Table("enrolment",
          "enrolment_id INT pk ai; student_id INT nn; section_id INT nn;"
          "enrolled_at DATETIME nn =CURRENT_TIMESTAMP; final_score DECIMAL(5,2) # Kept by triggers;"
          "final_grade CHAR(2); status VARCHAR(12) nn ='ENROLLED'",
          "A student taking a section");
  // The key is the pair (enrolment_id, assessment_id), so a student has at most one grade per
  // assessment. graded_by is nullable, which the SET NULL relationship from teacher needs.
  B.Table(
      "grade",
      "enrolment_id INT pk; assessment_id INT pk; points DECIMAL(6,2) nn; graded_at DATETIME nn;"
      "graded_by INT; remark VARCHAR(255)",
      "Points a student earned in an assessment");
  // fn_letter_grade looks up the band here; the check below only keeps each band's own bounds in
  // order.
  B.Table("grade_scale",
          "letter CHAR(2) pk; min_score DECIMAL(5,2) nn; max_score DECIMAL(5,2) nn;"
          "grade_point DECIMAL(3,2) nn",
          "Letter grades by score band");

  // Unique passes true for both Unique and Constraint, so these become unique constraints, while
  // Index passes false for both.
  B.Unique("department", "UQ_%TABLE_NP%_code", "code");
  B.Unique("teacher", "UQ_%TABLE_NP%_email", "email");
  // One key over both columns, so the same room number may repeat in different buildings.
  B.Unique("classroom", "UQ_%TABLE_NP%_room", "building, room");
  B.Unique("term", "UQ_%TABLE_NP%_name", "name");
  B.Unique("course", "UQ_%TABLE_NP%_code", "code");
  // The title only: a long text column cannot be indexed everywhere.
  TIndexKey* text =
      B.Index("course", "FT_%TABLE_NP%_text", "title", "Full-text search in the catalogue");
  text->FIndexType = QStringLiteral("FULLTEXT");
  B.Unique("section", "UQ_%TABLE_NP%_code", "course_id, term_id, section_code");
  B.Unique("student", "UQ_%TABLE_NP%_number", "student_number");
  TIndexKey* name = B.Index("student", "IX_%TABLE_NP%_name", "last_name, first_name");
  name->FProperties.Write(QStringLiteral("Using"), QStringLiteral("BTREE"));
  TIndexKey* mail = B.Index("student", "IX_%TABLE_NP%_email", "email");
  // Element 0 is the key's first and only column; the length is given as text.
  mail->FKeyLength[0] = QStringLiteral("20"); // the part before the domain tells enough
  B.Unique("enrolment", "UQ_%TABLE_NP%_student_section", "student_id, section_id");
  // The " DESC" suffix orders final_score descending within each section_id.
  B.Index("enrolment", "IX_%TABLE_NP%_section_score", "section_id, final_score DESC");

  B.Check("term", "CC_%TABLE_NP%_dates", "[ends_on] > [starts_on]");
  B.Check("classroom", "CC_%TABLE_NP%_capacity", "[capacity] > 0");
  B.Check("course", "CC_%TABLE_NP%_credits", "[credits] > 0");
  // Guards the pairing made by the two course relationships below, which fill both key columns
  // from the same course table.
  B.Check("course_prerequisite", "CC_%TABLE_NP%_self", "[course_id] <> [required_course_id]",
          "A course cannot require itself");
  B.Check("section", "CC_%TABLE_NP%_size", "[max_students] > 0");
  // BETWEEN is inclusive, so weights of exactly 0 or 100 pass.
  B.Check("assessment", "CC_%TABLE_NP%_weight", "[weight] BETWEEN 0 AND 100");
  B.Check("assessment", "CC_%TABLE_NP%_kind", "[kind] IN ('EXAM', 'QUIZ', 'PROJECT', 'HOMEWORK')");
  B.Check("student", "CC_%TABLE_NP%_status",
          "[status] IN ('ACTIVE', 'SUSPENDED', 'GRADUATED', 'LEFT')");
  B.Check("enrolment", "CC_%TABLE_NP%_status",
          "[status] IN ('ENROLLED', 'WITHDRAWN', 'COMPLETED')");
  B.Check("grade", "CC_%TABLE_NP%_points", "[points] >= 0");
  B.Check("grade_scale", "CC_%TABLE_NP%_band", "[min_score] <= [max_score]");

  // With no ChildColumns, the child columns take the parent's primary key names, here
  // teacher.department_id. Designated initializers must follow TRelOptions' member order, or the
  // call does not compile.
  B.Rel("department", "teacher", {.UpdateRule = "CASCADE", .DeleteRule = "RESTRICT"});
  B.Rel("department", "course", {.UpdateRule = "CASCADE", .DeleteRule = "RESTRICT"});
  B.Rel("course", "course_prerequisite", {.DeleteRule = "CASCADE", .ChildRole = "requires"});
  // The default would pick course_id again, so the column is named explicitly. The relationship
  // also gets its own Name to tell it apart from the first one between the same two tables.
  B.Rel("course", "course_prerequisite",
        {.ChildColumns = "required_course_id",
         .DeleteRule = "CASCADE",
         .Name = "FK_course_prerequisite_required",
         .ChildRole = "required by"});
  B.Rel("term", "section", {.DeleteRule = "RESTRICT"});
  B.Rel("course", "section", {.DeleteRule = "RESTRICT"});
  // SET NULL relies on section.teacher_id having no nn flag. The same holds for classroom_id
  // below.
  B.Rel("teacher", "section", {.DeleteRule = "SET NULL", .ParentRole = "teaches"});
  B.Rel("classroom", "section", {.DeleteRule = "SET NULL"});
  B.Rel("section", "assessment", {.DeleteRule = "CASCADE"});
  B.Rel("student", "enrolment", {.DeleteRule = "CASCADE", .ParentRole = "takes"});
  B.Rel("section", "enrolment", {.DeleteRule = "CASCADE"});
  B.Rel("enrolment", "grade", {.UpdateRule = "CASCADE", .DeleteRule = "CASCADE"});
  B.Rel("assessment", "grade", {.DeleteRule = "CASCADE"});
  B.Rel("teacher", "grade",
        {.ChildColumns = "graded_by",
         .DeleteRule = "SET NULL",
         .Name = "FK_grade_graded_by",
         .Comment = "The teacher who marked the work"});

  TDbRoutineGroup* grading = B.Group("grading");
  // BETWEEN includes both ends, so with bands 80–90 and 90–100 a score of 90 matches both. ORDER
  // BY min_score DESC LIMIT 1 then picks the 90–100 band. A score outside every band yields NULL.
  B.Routine(grading, "fn_letter_grade", "FUNCTION", Code(R"(
CREATE FUNCTION %ROUTINE_NAME%(p_score DECIMAL(5,2)) RETURNS CHAR(2)
READS SQL DATA
RETURN (SELECT letter
          FROM grade_scale
         WHERE p_score BETWEEN min_score AND max_score
         ORDER BY min_score DESC
         LIMIT 1)%TERM%
)"),
            "Letter grade of a final score");
  // Only assessments that already have a grade are summed, so the score grows as grading goes on.
  // With no grades SUM gives NULL.
  B.Routine(grading, "fn_weighted_score", "FUNCTION", Code(R"(
CREATE FUNCTION %ROUTINE_NAME%(p_enrolment_id INT) RETURNS DECIMAL(5,2)
READS SQL DATA
RETURN (SELECT ROUND(SUM(g.points / a.max_points * a.weight), 2)
          FROM grade g
          JOIN assessment a ON a.assessment_id = g.assessment_id
         WHERE g.enrolment_id = p_enrolment_id)%TERM%
)"),
            "Weighted score of an enrolment over the assessments graded so far");
  // Calls fn_letter_grade, so that function has to exist in the database first. Only ENROLLED rows
  // change, so withdrawn enrolments keep no grade and a second call leaves completed ones alone.
  B.Routine(grading, "sp_close_section", "PROCEDURE", Code(R"(
CREATE PROCEDURE %ROUTINE_NAME%(IN p_section_id INT)
MODIFIES SQL DATA
UPDATE enrolment
   SET final_grade = fn_letter_grade(final_score),
       status = 'COMPLETED'
 WHERE section_id = p_section_id
   AND status = 'ENROLLED'%TERM%
)"),
            "Gives every enrolled student of a section a letter grade");
  TDbRoutineGroup* reports = B.Group("reports");
  B.Routine(reports, "sp_section_roster", "PROCEDURE", Code(R"(
CREATE PROCEDURE %ROUTINE_NAME%(IN p_section_id INT)
READS SQL DATA
SELECT s.student_number, s.last_name, s.first_name, e.final_score, e.final_grade
  FROM enrolment e
  JOIN student s ON s.student_id = e.student_id
 WHERE e.section_id = p_section_id
 ORDER BY s.last_name, s.first_name%TERM%
)"),
            "Students of a section with their results");

  // Sets the new row's value before it is written, so no second UPDATE of the same table is
  // needed.
  B.Trigger("student", "TR_%TABLE_NP%_updated", Code(R"(
CREATE TRIGGER %TRIGGER_NAME% BEFORE UPDATE ON %TABLE_NAME%
FOR EACH ROW SET NEW.[updated_at] = CURRENT_TIMESTAMP%TERM%
)"),
            "Stamps the change time");
  // COALESCE keeps a graded_at that the insert supplies and fills in NOW() only when it is null.
  B.Trigger("grade", "TR_%TABLE_NP%_stamp", Code(R"(
CREATE TRIGGER %TRIGGER_NAME% BEFORE INSERT ON %TABLE_NAME%
FOR EACH ROW SET NEW.[graded_at] = COALESCE(NEW.[graded_at], NOW())%TERM%
)"),
            "Grading time defaults to now");
  // An AFTER trigger, so the new grade row is already visible to fn_weighted_score's SUM.
  B.Trigger("grade", "TR_%TABLE_NP%_score_ins", Code(R"(
CREATE TRIGGER %TRIGGER_NAME% AFTER INSERT ON %TABLE_NAME%
FOR EACH ROW UPDATE enrolment
   SET final_score = fn_weighted_score(NEW.[enrolment_id])
 WHERE enrolment_id = NEW.[enrolment_id]%TERM%
)"),
            "Keeps the final score of the enrolment");
  // MySQL triggers fire for one event each, so updates need this twin of the insert trigger.
  B.Trigger("grade", "TR_%TABLE_NP%_score_upd", Code(R"(
CREATE TRIGGER %TRIGGER_NAME% AFTER UPDATE ON %TABLE_NAME%
FOR EACH ROW UPDATE enrolment
   SET final_score = fn_weighted_score(NEW.[enrolment_id])
 WHERE enrolment_id = NEW.[enrolment_id]%TERM%
)"),
            "Keeps the final score of the enrolment");

  // Only COMPLETED enrolments appear, that is, those closed by sp_close_section.
  B.View("v_student_transcript", Code(R"(
CREATE VIEW %VIEW_NAME% AS
SELECT s.student_number, s.last_name, s.first_name, t.name AS term_name,
       c.code AS course_code, c.title AS course_title, c.credits,
       e.final_score, e.final_grade
  FROM enrolment e
  JOIN student s ON s.student_id = e.student_id
  JOIN section x ON x.section_id = e.section_id
  JOIN course c ON c.course_id = x.course_id
  JOIN term t ON t.term_id = x.term_id
 WHERE e.status = 'COMPLETED'%TERM%
)"),
         "Completed courses of every student");
  // The LEFT JOIN keeps sections without enrolments. They show students 0, because COUNT skips the
  // null enrolment_id, and a NULL average.
  B.View("v_section_average", Code(R"(
CREATE VIEW %VIEW_NAME% AS
SELECT x.section_id, c.code AS course_code, t.name AS term_name,
       COUNT(e.enrolment_id) AS students, ROUND(AVG(e.final_score), 2) AS average_score
  FROM section x
  JOIN course c ON c.course_id = x.course_id
  JOIN term t ON t.term_id = x.term_id
  LEFT JOIN enrolment e ON e.section_id = x.section_id
 GROUP BY x.section_id, c.code, t.name%TERM%
)"),
         "Size and average score of every section");
  // The inner join leaves out teachers with no section in a term. Credits are summed once per
  // section taught.
  B.View("v_teacher_load", Code(R"(
CREATE VIEW %VIEW_NAME% AS
SELECT tc.teacher_id, tc.last_name, t.name AS term_name,
       COUNT(x.section_id) AS sections, SUM(c.credits) AS credits
  FROM teacher tc
  JOIN section x ON x.teacher_id = tc.teacher_id
  JOIN course c ON c.course_id = x.course_id
  JOIN term t ON t.term_id = x.term_id
 GROUP BY tc.teacher_id, tc.last_name, t.name%TERM%
)"),
         "Sections and credits taught per teacher and term");

  // Extra repeats tables from other subjects on a subject's page so that relationships to them are
  // drawn. Adding department to Courses, for example, shows department to course there. Names in
  // Others must match those given to View and Group.
  B.Layout({{.Name = "Organisation",
             .Tables = {"department", "teacher", "classroom", "term"},
             .Others = {"v_teacher_load"},
             .Columns = 4},
            {.Name = "Courses",
             .Tables = {"course", "course_prerequisite", "section", "assessment"},
             .Extra = {"department", "teacher", "term", "classroom"},
             .Others = {"v_section_average"},
             .Columns = 4},
            {.Name = "Students",
             .Tables = {"student", "enrolment", "grade", "grade_scale"},
             .Extra = {"section", "assessment", "teacher"},
             .Others = {"v_student_transcript", "grading", "reports"},
             .Columns = 4}},
           Code(R"(
%TITLE% (%DBMS%)
Grades are kept per assessment; triggers recompute the weighted final score
of the enrolment, and sp_close_section turns it into a letter grade from
grade_scale when a section ends.
)"));
}
