// One section's body: a text area that grows with its content for a draft, plain text otherwise.
// The edit is stored when the field loses focus, never while typing.
//
//   <SectionEditor section={s} editable={visit.status === 'draft'} onSave={(key, body) => ...} />

import { useLayoutEffect, useRef, useState } from 'react';
import type { VisitSection } from '../../api/commands';

interface Props {
  section: VisitSection;
  editable: boolean;
  disabled?: boolean;
  onSave: (sectionKey: string, body: string) => void;
}

export function SectionEditor({ section, editable, disabled = false, onSave }: Props) {
  const [text, setText] = useState(section.body);
  const [stored, setStored] = useState(section.body);
  const field = useRef<HTMLTextAreaElement>(null);
  // A changed stored body replaces the copy being edited.
  if (section.body !== stored) {
    setStored(section.body);
    setText(section.body);
  }

  useLayoutEffect(() => {
    const element = field.current;
    if (element === null) return;
    element.style.height = 'auto';
    element.style.height = `${element.scrollHeight + 2}px`;
  }, [text, editable]);

  if (!editable) return <div className="note__body">{section.body}</div>;
  return (
    <textarea
      ref={field}
      className="note__editor"
      rows={1}
      spellCheck
      aria-label={section.heading}
      value={text}
      readOnly={disabled}
      onChange={(event) => setText(event.target.value)}
      onBlur={() => {
        if (text !== section.body) onSave(section.key, text);
      }}
    />
  );
}
