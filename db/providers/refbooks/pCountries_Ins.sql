-- right: TfmCountries insert
insert into countries (cid, name, shortname)
values (:cid, :name, :shortname)
