-- right: TfmDiscCards modify
update disccardgrp set name = :name where grpid = :grpid
